/*
 * Makes one node the host's whole selection as a single undoable step, and does nothing when the
 * host interface cannot be had.
 */
#include "plugin/textfile/text_command.h"

#include "plugin/common/busy_cursor.h"
#include "plugin/resources/text_ids.h"

namespace skelvane {

void SelectOffendingNode(SceneNode* node) {
  HostInterface* host = GetCOREInterface();
  if (node == nullptr || host == nullptr) return;
  BusyCursor busy;
  theHold.Begin();
  host->SelectNode(node, true);
  theHold.Accept(TextOf(kTextSelectUndo).c_str());
  host->RedrawViews(host->GetTime());
}

}  // namespace skelvane
