/*
 * Opens message boxes with no person present and checks both the button id that comes back and the
 * transcript line each box leaves. The answers come from the fixture's operator `op`: a test
 * queues them first, opens its boxes, then reads Transcript() and UnusedAnswers(). A box that
 * finds no usable answer takes its default button.
 */
#include "host/ui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sdk/window.h"
#include "host/ui/window_registry.h"
#include "tests/support/window_system_fixture.h"

namespace {

class MessageBoxes : public testing_support::WindowSystemTest {};

TEST_F(MessageBoxes, WithNothingQueuedTheFirstButtonIsPressed) {
  struct Case {
    unsigned type;
    int answer;
    std::string line;
  };
  const std::vector<Case> cases = {
      {MB_OK | MB_ICONERROR, IDOK, "message error E|t -> ok"},
      {MB_OK | MB_ICONINFORMATION, IDOK, "message info E|t -> ok"},
      {MB_OKCANCEL, IDOK, "message none E|t -> ok"},
      {MB_YESNO | MB_ICONQUESTION, IDYES, "message question E|t -> yes"},
      {MB_YESNOCANCEL | MB_ICONWARNING, IDYES, "message warning E|t -> yes"},
      {MB_RETRYCANCEL, IDRETRY, "message none E|t -> retry"},
  };
  for (const Case& c : cases) {
    // The text argument comes before the caption, while the transcript writes the caption first,
    // so "t" and "E" appear as "E|t".
    EXPECT_EQ(MessageBox(host::MainWindow(), "t", "E", c.type), c.answer) << c.line;
    EXPECT_EQ(Transcript().back(), c.line);
  }
}

TEST_F(MessageBoxes, QueuedAnswersAreUsedInOrderAndTextsStayOnOneLine) {
  op.QueueMessageAnswer(IDCANCEL);
  op.QueueMessageAnswer(IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Output file:\n\rC:\\img\\a.flc\tok?", "Output", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBox(nullptr, "File already exists", "PathList.TXT", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "x", "Done", MB_OK), IDOK);
  // Line breaks and the tab become visible escapes, so one box stays one entry; the backslashes of
  // the path are not doubled. The third box finds the queue empty and falls back to ok.
  EXPECT_EQ(Transcript(), (std::vector<std::string>{
                              "message none Output|Output file:\\n\\rC:\\img\\a.flc\\tok? -> cancel",
                              "message question PathList.TXT|File already exists -> no",
                              "message none Done|x -> ok",
                          }));
  EXPECT_TRUE(op.UnusedAnswers().empty());
}

TEST_F(MessageBoxes, AnAnswerTheBoxDoesNotOfferIsRefusedAndTheDefaultTaken) {
  op.QueueMessageAnswer(IDYES, 4);
  EXPECT_EQ(MessageBox(nullptr, "Rail is invalid", "Error", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_EQ(Transcript(), (std::vector<std::string>{
                              "message answer yes refused: the box has no such button",
                              "message error Error|Rail is invalid -> ok",
                          }));
  // The refused answer is used up as well; it does not wait for a later box.
  EXPECT_TRUE(op.UnusedAnswers().empty());
}

TEST_F(MessageBoxes, NullTextsShowAsEmpty) {
  EXPECT_EQ(MessageBox(nullptr, nullptr, nullptr, MB_OK), IDOK);
  EXPECT_EQ(Transcript().back(), "message none | -> ok");
}

}  // namespace
