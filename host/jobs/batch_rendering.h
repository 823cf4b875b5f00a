// The plug-in's batch rendering as the program drives it: the operator that keeps the last box shown, the
// summary that box gives, and the presses of the settings dialog and of the rendering panel's Render
// button. Shared by the main job and by the rendering of one movie on a farm.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/core/host_interface.h"
#include "host/ui/automatic_operator.h"
#include "host/ui/dialog_actions.h"

namespace host::app {

constexpr char kPathListFile[] = "PathList.TXT";
constexpr char kImageFolder[] = "Img";

// The automatic operator, remembering the last box so that the summary can be read back.
class ProductionOperator : public AutomaticOperator {
 public:
  using AutomaticOperator::AutomaticOperator;
  void MessageBoxAnswered(const MessageBoxRequest& box, int answer) override {
    AutomaticOperator::MessageBoxAnswered(box, answer);
    lastBox_ = box;
  }
  const MessageBoxRequest& LastBox() const { return lastBox_; }

 private:
  MessageBoxRequest lastBox_;
};

struct RenderSummary {
  int rendered = 0, skipped = 0, ready = 0, errors = 0;
};

// The counts of the batch rendering's summary box, when that was the box.
std::optional<RenderSummary> ReadRenderSummary(const MessageBoxRequest& box);

// The settings dialog with the project folder chosen through its browser and the actions played, closed
// with OK. False with the reason when the button or the dialog refused.
bool ChooseSettings(Host& host, ProductionOperator& op, const std::string& project, std::vector<DialogAction> actions,
                    std::string* why);

struct RenderChoices {
  std::string movieType = "flc";
  bool skipExisting = false;
  bool hideRails = false;
  int movieQuality = -1;  // MP4 and WebM: the constant rate factor; below 0 the codec's default
};

// The Render button of the rendering panel, the renderer writing into project/Img, the dialog's boxes
// ticked as chosen. The summary the plug-in showed; nothing, with the reason, when the press failed or
// the rendering ended without its summary.
std::optional<RenderSummary> RenderMoviesOfPathList(Host& host, ProductionOperator& op, const std::string& project,
                                                    const RenderChoices& choices, std::string* why);

}  // namespace host::app
