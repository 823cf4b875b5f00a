/*
 * Drives two of the plug-in's dialogs without a person. Each driver first queues on the operator
 * what it is to do in the dialog, then presses the panel button, and afterwards reads what the
 * operator kept: the dialog's result for the settings, the last message box for the rendering. The
 * queuing has to come first, because the press is what the queued actions answer.
 */
#include "host/jobs/batch_rendering.h"

#include <cstdio>
#include <filesystem>

#include "host/hosting/panel_press.h"
#include "host/hosting/settings_dialog_fields.h"
#include "host/render/host_renderer.h"
#include "host/ui/message_box.h"

namespace host::app {
namespace {

namespace fs = std::filesystem;

constexpr int kSettingsButton = 1228;
constexpr int kRenderButton = 1113;
constexpr int kImageRenderingDialog = 116;
constexpr int kSkipExistingBox = 1127;
constexpr int kHideRailsBox = 1128;
constexpr int kImageRenderingRender = 1125;
// The renderer writes here; each movie is renamed from it to its own name.
constexpr char kRendererOutputName[] = "rendering";

}  // namespace

// Each count is the number after the next pair of tabs, taken in the order rendered, skipped,
// ready, errors. A text of "a\t\t5\nb\t\t2\n..." gives rendered 5 and skipped 2; fewer than four
// such numbers give nothing.
std::optional<RenderSummary> ReadRenderSummary(const MessageBoxRequest& box) {
  if (box.caption != "Render Info") return std::nullopt;
  int values[4];
  size_t at = 0;
  for (int& value : values) {
    at = box.text.find("\t\t", at);
    if (at == std::string::npos) return std::nullopt;
    at += 2;
    if (std::sscanf(box.text.c_str() + at, "%d", &value) != 1) return std::nullopt;
  }
  return RenderSummary{values[0], values[1], values[2], values[3]};
}

bool ChooseSettings(Host& host, ProductionOperator& op, const std::string& project, std::vector<DialogAction> actions,
                    std::string* why) {
  // Put ahead of the caller's actions, so the project folder is chosen before the other fields are
  // set.
  actions.insert(actions.begin(), PressAction(kSettingsFolderButton));
  op.AddFolder(project);
  op.AddDialogActions(kSettingsDialog, std::move(actions));
  if (!PressPanelButton(host, kModelingPanelName, kSettingsButton, why)) return false;
  std::optional<intptr_t> closed = op.LastDialogResult(kSettingsDialog);
  // A dialog that left no result counts as a refusal, just like one closed with another button
  // than OK.
  if (!closed || *closed != IDOK) {
    *why = "the settings dialog did not take the settings";
    return false;
  }
  return true;
}

std::optional<RenderSummary> RenderMoviesOfPathList(Host& host, ProductionOperator& op, const std::string& project,
                                                    const RenderChoices& choices, std::string* why) {
  const fs::path images = fs::path(project) / kImageFolder;
  RenderSettings& render = host.GetRenderSettings();
  render.output.SetName((images / (std::string(kRendererOutputName) + "." + choices.movieType)).c_str());
  // The quality is an option of HostRenderer alone; with another renderer it is passed over.
  if (HostRenderer* renderer = RendererOf(host)) renderer->Options().movieQuality = choices.movieQuality;
  op.AddDialogActions(kImageRenderingDialog,
                      {CheckAction(kSkipExistingBox, choices.skipExisting),
                       CheckAction(kHideRailsBox, choices.hideRails), PressAction(kImageRenderingRender)});
  if (!PressPanelButton(host, kRenderingPanelName, kRenderButton, why)) return std::nullopt;
  std::optional<RenderSummary> summary = ReadRenderSummary(op.LastBox());
  if (!summary) *why = "the rendering ended without its summary";
  return summary;
}

}  // namespace host::app
