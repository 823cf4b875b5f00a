/*
 * Stands a second thread in for the page at the far end of a PageBridge and checks that the host's
 * message boxes, dialogs and picks are answered through it. A test calls the host on its own
 * thread, the BrowserOperator puts the question into the bridge's state, and the page thread reads
 * that state as JSON and answers by the question's serial. The bridge is the state both threads
 * share, and stopping it releases a waiting question. The last test drives the bridge without an
 * operator, for its serial check and its one command slot.
 */
#include "host/editor/browser_operator.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "host/sdk/window.h"
#include "host/ui/modal_loop.h"
#include "host/ui/window_registry.h"
#include "tests/support/window_system_fixture.h"

namespace {

using host::editor::Json;
using host::editor::PageBridge;

// A person in the page: answers each question the host asks with what `reply` gives, until told to stop.
class Page {
 public:
  // The thread polls in waits of 50 ms, so a stop is noticed even when no new state arrives. One
  // question can show up in several states; remembering its serial in `answered` keeps it from
  // being answered twice. A question asked again therefore reaches `reply` only because it carries
  // a new serial. A null reply leaves the question unanswered.
  Page(PageBridge& bridge, std::function<Json(const Json&)> reply) : bridge_(bridge) {
    thread_ = std::thread([this, reply] {
      uint64_t seen = 0, answered = 0;
      while (!bridge_.Stopped()) {
        Json state = Json::parse(bridge_.WaitForState(seen, std::chrono::milliseconds(50)));
        seen = state["serial"].get<uint64_t>();
        const Json& q = state["question"];
        if (q.is_null() || q["serial"].get<uint64_t>() == answered) continue;
        answered = q["serial"].get<uint64_t>();
        questions.push_back(q);
        Json answer = reply(q);
        if (!answer.is_null()) bridge_.Answer(answered, answer);
      }
    });
  }
  // The stop must come before the join, since the loop ends on nothing else. It also ends the
  // bridge's session, so a test makes the host calls that need answers while its Page is alive.
  ~Page() {
    bridge_.Stop();
    thread_.join();
  }
  std::vector<Json> questions;

 private:
  PageBridge& bridge_;
  std::thread thread_;
};

class BrowserOperatorTest : public testing_support::WindowSystemTest {
 protected:
  PageBridge bridge;
  std::vector<std::string> notes;
  // Built from the bridge and writing into the notes, so both are declared before it.
  host::editor::BrowserOperator page{bridge, {}, [this](const std::string& n) { notes.push_back(n); }};
  void SetUp() override {
    WindowSystemTest::SetUp();
    host::SetOperator(&page);
  }
};

// The first reply gives the button as the string "no" instead of a number, so the same box is put
// again and `asked` reaches 2. The inner block joins the page thread before the counter is read.
TEST_F(BrowserOperatorTest, MessageBoxIsAnsweredInThePageAskingAgainOnAMalformedAnswer) {
  int asked = 0;
  {
    Page person(bridge, [&](const Json& q) -> Json {
      EXPECT_EQ(q["kind"], "message");
      EXPECT_EQ(q["caption"], "Check All - operation log");
      EXPECT_EQ(q["text"], "Gates:    2\n\rRails:   1");
      EXPECT_EQ(q["icon"], "question");
      EXPECT_EQ(q["buttons"].size(), 3u);
      return ++asked == 1 ? Json{{"button", "no"}} : Json{{"button", IDNO}};
    });
    EXPECT_EQ(
        MessageBox(nullptr, "Gates:    2\n\rRails:   1", "Check All - operation log", MB_YESNOCANCEL | MB_ICONQUESTION),
        IDNO);
  }
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(notes.size(), 1u);
  // One note is kept for the two askings, holding the accepted answer. The "\n\r" that reached the
  // page unchanged becomes indented lines here.
  EXPECT_EQ(notes[0], "[question] Check All - operation log\n  Gates:    2\n  Rails:   1\n  -> no");
}

// A dialog of an edit, a check box and OK/Cancel whose procedure keeps what it was given on OK.
struct NameDialog {
  // Static because the dialog procedure is a plain function with no object behind it; tests that
  // use it clear it first so that nothing is left from an earlier run.
  static inline std::string kept;
  static intptr_t Proc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t) {
    if (message != WM_COMMAND) return 0;
    // The control's id is in the low 16 bits of wParam.
    const int id = static_cast<int>(wParam & 0xffff);
    if (id == IDOK) {
      char text[64];
      GetDlgItemText(dialog, 1001, text, sizeof text);
      kept = std::string(text) + (IsDlgButtonChecked(dialog, 1002) ? " ticked" : "");
      EndDialog(dialog, IDOK);
    }
    if (id == IDCANCEL) EndDialog(dialog, IDCANCEL);
    return 1;
  }
};

ResourceTable NameDialogResources() {
  ResourceTable resources;
  DialogTemplate dialog{140, "Name", 100, 60, {}};
  // The order matters: the test reads the edit box as controls[1] and the check box as controls[2]
  // in what the page is sent.
  dialog.controls = {{1000, ControlKind::Static, "Name:"},
                     {1001, ControlKind::Edit, "Rail01"},
                     {1002, ControlKind::CheckBox, "Keep"},
                     {IDOK, ControlKind::Button, "OK", false, false, true},
                     {IDCANCEL, ControlKind::Button, "Cancel"}};
  resources.dialogs[140] = dialog;
  return resources;
}

TEST_F(BrowserOperatorTest, TheDialogIsOperatedControlByControlAndShownAsItStandsEachTime) {
  ModuleHandle module = Register(NameDialogResources());
  NameDialog::kept.clear();
  intptr_t result = 0;
  int step = 0;
  {
    Page person(bridge, [&](const Json& q) -> Json {
      EXPECT_EQ(q["kind"], "dialog");
      EXPECT_EQ(q["dialogId"], 140);
      // Each answer brings the dialog back as a new question, and the next step looks there for
      // the change made by the one before: the text set in step 0 is checked in step 1, the tick
      // from step 1 in step 2. The refused press in step 2 leaves the dialog open for step 3 to
      // press OK.
      switch (step++) {
        case 0:
          return {{"kind", "set"}, {"control", 1001}, {"text", "Rail07"}};
        case 1:
          EXPECT_EQ(q["controls"][1]["text"], "Rail07");
          EXPECT_EQ(q["controls"][1]["kind"], "edit");
          return {{"kind", "check"}, {"control", 1002}, {"checked", true}};
        case 2:
          EXPECT_EQ(q["controls"][2]["checked"], true);
          return {{"kind", "press"}, {"control", 1000}};  // a label: refused, asked again
        default:
          return {{"kind", "press"}, {"control", IDOK}};
      }
    });
    result = DialogBoxParam(module, 140, nullptr, NameDialog::Proc, 0);
  }
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(NameDialog::kept, "Rail07 ticked");
  ASSERT_FALSE(notes.empty());
  EXPECT_NE(notes[0].find("press 1000 refused"), std::string::npos) << notes[0];
}

TEST_F(BrowserOperatorTest, AStoppedSessionAnswersWhatChangesNothing) {
  ModuleHandle module = Register(NameDialogResources());
  NameDialog::kept.clear();
  // Stopped before anything is asked, so no page thread is needed: the calls below return at once
  // with No, Cancel, or OK where that is the sole button.
  bridge.Stop();
  EXPECT_EQ(MessageBox(nullptr, "Overwrite?", "Path list", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Go on?", "Render", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBox(nullptr, "Done", "Render", MB_OK), IDOK);
  // The default button would keep the name: the dialog is closed as cancelled instead.
  EXPECT_EQ(DialogBoxParam(module, 140, nullptr, NameDialog::Proc, 0), IDCANCEL);
  EXPECT_EQ(NameDialog::kept, "");
  std::string path;
  EXPECT_FALSE(GetOpenFileName({}, &path));
  EXPECT_TRUE(page.PickNode({"Pick"}).rightClick);
  EXPECT_FALSE(page.ChooseByName({}));
  EXPECT_FALSE(page.Drag({}));
}

TEST_F(BrowserOperatorTest, AStopWhileAQuestionWaitsEndsTheWait) {
  std::thread stopper([&] {
    // Waits until the question is really up before stopping; an earlier stop would only repeat the
    // case of a session already stopped.
    while (Json::parse(bridge.WaitForState(0, std::chrono::milliseconds(20)))["question"].is_null()) {
    }
    bridge.Stop();
  });
  std::string path;
  EXPECT_FALSE(BrowseForFolder(nullptr, "Project folder", &path));
  stopper.join();
}

TEST(PageBridge, AnswersGoOnlyToTheQuestionWaitingAndCommandsOneAtATime) {
  PageBridge bridge;
  EXPECT_FALSE(bridge.Answer(1, {{"button", 1}}));
  EXPECT_EQ(bridge.Post({{"op", "redraw"}}), host::editor::PostResult::Queued);
  EXPECT_EQ(bridge.Post({{"op", "redraw"}}), host::editor::PostResult::Busy);
  ASSERT_TRUE(bridge.NextCommand());
  // Ask blocks until its answer comes, so it needs a thread of its own while this one plays the
  // page.
  std::thread asker([&] { EXPECT_EQ((*bridge.Ask({{"kind", "message"}}))["button"], 2); });
  uint64_t serial = 0;
  while (serial == 0) {
    Json state = Json::parse(bridge.WaitForState(0, std::chrono::milliseconds(20)));
    EXPECT_TRUE(state["busy"].get<bool>());
    if (!state["question"].is_null()) serial = state["question"]["serial"];
  }
  // A wrong serial is refused and leaves the question waiting, so the right one on the next line
  // still gets through. Once answered, the same serial is refused too.
  EXPECT_FALSE(bridge.Answer(serial + 1, {{"button", 1}}));
  EXPECT_TRUE(bridge.Answer(serial, {{"button", 2}}));
  asker.join();
  EXPECT_FALSE(bridge.Answer(serial, {{"button", 2}}));
  // Taking the command with NextCommand did not free the slot, nor did the answered question;
  // CommandDone does.
  EXPECT_EQ(bridge.Post({{"op", "redraw"}}), host::editor::PostResult::Busy);
  bridge.CommandDone();
  EXPECT_EQ(bridge.Post({{"op", "redraw"}}), host::editor::PostResult::Queued);
  bridge.Stop();
  // The command queued just above is not handed out after the stop.
  EXPECT_FALSE(bridge.NextCommand());
  EXPECT_EQ(bridge.Post({{"op", "redraw"}}), host::editor::PostResult::Stopped);
}

}  // namespace
