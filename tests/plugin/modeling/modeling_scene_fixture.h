// The object classes' test scene with an author who also keeps every control of a dialog as it stood
// when the author was first asked to act in it, each time the dialog opened.
#pragma once

#include <map>
#include <set>

#include "host/ui/cursor.h"
#include "host/ui/window_registry.h"
#include "tests/support/object_classes.h"

namespace testing_support {

class DialogWatchingOperator : public RecordingOperator {
 public:
  void DialogOpened(const host::DialogView& dialog) override {
    fresh_.insert(dialog.dialogId);
    RecordingOperator::DialogOpened(dialog);
  }
  std::optional<host::DialogAction> NextDialogAction(const host::DialogView& dialog) override {
    if (fresh_.erase(dialog.dialogId)) {
      std::map<int, host::ControlInfo>& controls = shown[dialog.dialogId];
      controls.clear();
      for (const host::ControlInfo& control : host::ListControls(dialog.window)) controls[control.id] = control;
    }
    return RecordingOperator::NextDialogAction(dialog);
  }
  // Dialog number -> control id -> the control.
  std::map<int, std::map<int, host::ControlInfo>> shown;

 private:
  std::set<int> fresh_;
};

class ModelingSceneTest : public ObjectClassesTest {
 protected:
  void SetUp() override {
    ObjectClassesTest::SetUp();
    host::SetOperator(&author);
    host::ResetCursor();
  }
  int NodeCount() { return static_cast<int>(host.GetScene().NodeList().size()); }
  static CursorHandle CurrentCursor() { return host::CurrentCursor(); }

  // Plays the author in place of the fixture's person.
  DialogWatchingOperator author;
};

}  // namespace testing_support
