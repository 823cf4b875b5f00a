// The buttons of the two utility panels, each with the command it starts and the framing the panel gives
// it: animate mode off first, one undo step around it, the settings saved afterwards.
#pragma once

#include <span>

class IObjParam;

namespace skelvane {

enum class Panel { Modeling, Rendering };

struct PanelButton {
  Panel panel;
  int id;
  // Shows its own messages; its result changes nothing of the framing. ip is the open panel's host.
  bool (*command)(IObjParam* ip);
  bool animateOff;
  bool undoStep;  // selection changes of the command become one step named "Select"
  bool saveSettings;
  const char* what;  // what the command does, for the script reference
};

// Every button with a command, modeling panel first.
std::span<const PanelButton> PanelButtons();

// The button of that panel with a command, or null.
const PanelButton* FindPanelButton(Panel panel, int id);

// Animate mode off, Hold::Begin, the command, Hold::Accept, SaveSettings with the plug-in folder, each
// only where the button asks for it, in this order, whatever the command gives. Returns what it gave.
bool RunFramed(const PanelButton& button, IObjParam* ip);

// A click on the button of the panel open in ip; nothing for a button without a command.
void PressPanelButton(Panel panel, int id, IObjParam* ip);

}  // namespace skelvane
