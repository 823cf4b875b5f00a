// The scene text writer: the transform dialog, then every Gate and Pass, Rail and Vista Point of a
// scene that passes the check, in node-list order, into a scene text file.
#pragma once

#include <cstdint>

#include "host/sdk/node.h"
#include "plugin/common/text_file.h"

namespace skelvane {

// The state of one save. Once a record interrupts the save the file is closed and null.
struct SceneTextWriter {
  TextStream file = nullptr;
  int32_t gates = 0, passes = 0, rails = 0, vistaPoints = 0;
  bool interrupted = false;
  bool writeFailed = false;  // a write or the close reported an error
};

// The command (button 1037): the transform dialog, the file dialog, then SaveSceneTextFile. True when
// the whole file was written and the summary shown.
bool SaveSceneText();

// The command after its dialogs: the scene check, then the file at path (kept as the chosen text file).
bool SaveSceneTextFile(const char* path);

// One line for a node that holds a Gate or a Pass; false for any other node, and when the line was not
// written (a Pass name the reader would split interrupts the save).
bool WriteGatePassRecord(SceneTextWriter& writer, SceneNode* node);
// One line for a node that holds a Rail or a Vista Point. True when the whole line was written; a
// record that fails its check shows why and interrupts the save.
bool WriteRailRecord(SceneTextWriter& writer, SceneNode* node);
bool WriteVistaRecord(SceneTextWriter& writer, SceneNode* node);

// Ends the file with the "ERROR INTERRUPT" block and closes it.
void InterruptSave(SceneTextWriter& writer);

}  // namespace skelvane
