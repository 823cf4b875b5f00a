/*
 * Turns a click on a button of either utility panel into a command by way of one constant table.
 * PressPanelButton looks up the row for the panel and control ID, and RunFramed calls the row's
 * command between the steps its flags ask for. The rows share one function signature, so small
 * adapters above the table drop the host pointer or fix an argument for commands with another
 * signature. The lookups hand out views and pointers into the table itself, so its order is also
 * the order callers see.
 */
#include "plugin/panels/panel_buttons.h"

#include "host/sdk/interface.h"
#include "host/sdk/window.h"
#include "plugin/common/about_box.h"
#include "plugin/common/load_text.h"
#include "plugin/modeling/gate_pass_edit.h"
#include "plugin/modeling/rail_tools.h"
#include "plugin/modeling/speed_by_gravitation.h"
#include "plugin/modeling/vista_tools.h"
#include "plugin/production/camera_generation.h"
#include "plugin/production/movie_rendering.h"
#include "plugin/production/path_list.h"
#include "plugin/production/scene_check.h"
#include "plugin/resources/control_ids.h"
#include "plugin/resources/text_ids.h"
#include "plugin/settings/settings_dialog.h"
#include "plugin/settings/settings_file.h"
#include "plugin/textfile/scene_text_reader.h"
#include "plugin/textfile/scene_text_writer.h"

namespace skelvane {

namespace {

// Opens with a null owner window when there is no host, and reports success in either case.
bool About(IObjParam*) {
  HostInterface* host = GetCOREInterface();
  ShowAboutBox(host ? host->GetMainWindow() : nullptr);
  return true;
}

// The commands as the buttons call them; most need nothing of the panel.
template <bool (*command)()>
bool Plain(IObjParam*) {
  // The command is a template argument, so each one gets a function of its own whose address fits
  // PanelButton::command, with nothing to store.
  return command();
}
// False limits the refresh to the selection; RefreshAndCreateAllCameras passes true for the whole
// scene.
bool RefreshSelected(IObjParam*) { return RefreshRails(false); }
// CheckAll takes an argument, so it can't go through Plain and needs its own adapter.
bool CheckAllWithOk(IObjParam*) { return CheckAll(MB_OK); }
// True is selectedOnly, so unselected Rails and Vista Points are passed over.
bool CreateSelectedCameras(IObjParam*) { return CreateCameras(true); }

// The framing columns: animate mode off, undo step, settings saved.
constexpr bool A = true, U = true, S = true, no = false;

// Buttons that are not here do nothing.
constexpr PanelButton kButtons[] = {
    {Panel::Modeling, modeling_page_controls::kNewGatePassButton, Plain<NewGatePass>, A, no, S,
     "a new Gate or Pass from its values (dialog 111)"},
    {Panel::Modeling, modeling_page_controls::kAssignTaggedFieldsButton, Plain<AssignTaggedFields>, A, no, S,
     "the tagged fields into the selected Gates and Passes (dialog 111)"},
    {Panel::Modeling, modeling_page_controls::kSelectLinkedGatesPassesButton, Plain<SelectLinkedGatesPasses>, A, U, no,
     "adds the Gates and Passes the selected Rails and Vista Points name to the selection"},
    {Panel::Modeling, modeling_page_controls::kSetSpeedButton, SetSpeedByGravitation, A, no, S,
     "speeds by gravitation: pick the base among the selected Gates and Passes (dialog 112)"},
    {Panel::Modeling, modeling_page_controls::kCreateRailButton, Plain<CreateRail>, A, no, S,
     "a Rail from the selection: the first node its start gate, the last its end gate, between them its Passes"},
    {Panel::Modeling, modeling_page_controls::kEditRailsButton, Plain<EditSelectedRails>, A, no, S,
     "chosen parameters into every selected Rail (dialog 113)"},
    {Panel::Modeling, modeling_page_controls::kCreateVistaPointButton, Plain<CreateVistaPoint>, A, no, S,
     "a Vista Point from the first two selected vista gates"},
    {Panel::Modeling, modeling_page_controls::kSelectLinkedRailsButton, Plain<SelectLinkedRails>, A, U, no,
     "adds the Rails and Vista Points that name a selected node to the selection"},
    {Panel::Modeling, modeling_page_controls::kRefreshSelectedButton, RefreshSelected, A, no, no,
     "refreshes the selected Rails and Vista Points"},
    {Panel::Modeling, modeling_page_controls::kCreateSelectedCamerasButton, CreateSelectedCameras, A, no, S,
     "creates the cameras of the selected Rails and Vista Points"},
    {Panel::Modeling, modeling_page_controls::kRefreshAndCreateAllCamerasButton, Plain<RefreshAndCreateAllCameras>, A,
     no, S, "refreshes every Rail and Vista Point and, when any was refreshed, creates every camera"},
    {Panel::Modeling, modeling_page_controls::kCheckAllButton, CheckAllWithOk, A, no, no,
     "Check All: the scene's log in a box with an OK button"},
    {Panel::Modeling, modeling_page_controls::kSaveTextButton, Plain<SaveSceneText>, A, no, no,
     "saves the scene text file (dialog 114, then a file dialog)"},
    {Panel::Modeling, modeling_page_controls::kLoadTextButton, Plain<LoadSceneText>, A, no, no,
     "loads a scene text file (a file dialog)"},
    {Panel::Modeling, modeling_page_controls::kAboutButton, About, no, no, no, "the About box (dialog 109)"},
    // The settings dialog saves the settings itself, on OK.
    {Panel::Modeling, modeling_page_controls::kSettingsButton, Plain<EditSettings>, no, no, no,
     "the settings dialog (122)"},
    {Panel::Rendering, rendering_page_controls::kSettingsButton, Plain<EditSettings>, no, no, no,
     "the settings dialog (122)"},
    {Panel::Rendering, rendering_page_controls::kAboutButton, About, no, no, no, "the About box (dialog 109)"},
    {Panel::Rendering, rendering_page_controls::kPathListButton, Plain<WritePathList>, A, no, S,
     "writes the path list (dialog 115)"},
    {Panel::Rendering, rendering_page_controls::kRenderButton, Plain<RenderMovies>, A, no, S,
     "renders the movies (dialog 116)"},
};

}  // namespace

// The span views the static table, so it and pointers to its rows stay valid after the call.
std::span<const PanelButton> PanelButtons() { return kButtons; }

// Compares panel and ID together, because each page has its own set of control IDs and a number
// may occur on both. The first matching row wins.
const PanelButton* FindPanelButton(Panel panel, int id) {
  for (const PanelButton& button : kButtons)
    if (button.panel == panel && button.id == id) return &button;
  // Null is an ordinary answer here, and PressPanelButton takes it as nothing to do.
  return nullptr;
}

// For Select Linked Rails, with the flags A, U and no, this means animate mode off, Begin, the
// command, Accept and no saving. There is no return between Begin and Accept, and a new one there
// would leave the undo step open.
bool RunFramed(const PanelButton& button, IObjParam* ip) {
  HostInterface* host = GetCOREInterface();
  // Comes before the command, so that what it changes in the scene is not recorded as animation
  // keys. Without a host this step is skipped and the command still runs.
  if (button.animateOff && host) host->SetAnimateMode(false);
  if (button.undoStep) theHold.Begin();
  bool result = button.command(ip);
  // Accepts even when the command gave false, so the step opened above is closed for a cancelled
  // command too.
  if (button.undoStep) theHold.Accept(LoadText(kTextSelectUndo));
  // Before the start-up there is no folder to save into.
  if (button.saveSettings && !pluginFolder.empty()) SaveSettings(pluginFolder.c_str());
  // Kept from before Accept and SaveSettings, so neither of them can change what the caller gets.
  return result;
}

// The command's result is dropped, since commands show their own messages.
void PressPanelButton(Panel panel, int id, IObjParam* ip) {
  if (const PanelButton* button = FindPanelButton(panel, id)) RunFramed(*button, ip);
}

}  // namespace skelvane
