// The answer lines: each queues what the person will do at the next request of its kind.
#include <optional>

#include "host/script/standard_language.h"

namespace host::app {
namespace {

// An empty optional stands for cancelling. A "-" is therefore not available as a path or a name
// here; other words pass through as written, unchecked.
std::optional<std::string> PathOrCancel(const std::string& word) {
  if (word == "-") return std::nullopt;
  return word;
}

// The word is looked up in exact case, so "OK" is refused. The entry's syntax asks for exactly
// three words, which is why words[2] can be read without a test.
bool AnswerMessage(ScriptContext& context, const ScriptLine& line) {
  static const std::map<std::string, int> buttons = {{"ok", IDOK},        {"cancel", IDCANCEL}, {"yes", IDYES},
                                                     {"no", IDNO},        {"retry", IDRETRY},   {"abort", IDABORT},
                                                     {"ignore", IDIGNORE}};
  auto it = buttons.find(line.words[2]);
  if (it == buttons.end())
    return context.Fail("not a message box button: \"" + line.words[2] +
                        "\": the buttons are ok, cancel, yes, no, retry, abort and ignore");
  context.Operator().QueueMessageAnswer(it->second, line.number);
  return true;
}

// Queues one step for the dialog with the given id. The syntax lets four to six words through, so
// words[3] exists, but how many belong to a verb is settled here: six for set and check, five for
// press, four for close. The step is queued after all its words have been understood, so a failing
// line leaves nothing behind.
bool AnswerDialog(ScriptContext& context, const ScriptLine& line) {
  std::optional<int> id = context.Int(2);
  if (!id) return false;
  const std::string& verb = line.words[3];
  // Records the failure itself, so the branches below just return false.
  auto wordsFor = [&](size_t count) {
    if (line.Count() == count) return true;
    context.Fail("not understood: " + line.code);
    return false;
  };
  DialogAction action;
  if (verb == "set") {
    if (!wordsFor(6)) return false;
    std::optional<int> control = context.Int(4);
    if (!control) return false;
    action = SetTextAction(*control, line.words[5]);
  } else if (verb == "check") {
    if (!wordsFor(6)) return false;
    std::optional<int> control = context.Int(4);
    if (!control) return false;
    // Compared as text, so "01" or "true" is refused although the first would parse as a number.
    if (line.words[5] != "0" && line.words[5] != "1") return context.Fail(CheckNotUnderstood(line.words[5]));
    action = CheckAction(*control, line.words[5] == "1");
  } else if (verb == "press") {
    if (!wordsFor(5)) return false;
    std::optional<int> control = context.Int(4);
    if (!control) return false;
    action = PressAction(*control);
  } else if (verb == "close") {
    if (!wordsFor(4)) return false;
    action = CloseAction();
  } else {
    return context.Fail("not understood: " + line.code);
  }
  context.Operator().QueueDialogAction(*id, action, line.number);
  return true;
}

// The coordinates start at word 2; Drag checks the optional seventh word and sets the failure
// message.
bool AnswerDrag(ScriptContext& context, const ScriptLine& line) {
  std::optional<DragAnswer> drag = context.Drag(2);
  if (!drag) return false;
  context.Operator().QueueDrag(*drag, line.number);
  return true;
}

}  // namespace

// The two numbers of an entry are the least and most words of the whole line, keyword included:
// "answer file PATH" has three.
void AddAnswerLines(ScriptLanguage& language) {
  language.Add("answer message", {"answer message ok|cancel|yes|no", 3, 3}, AnswerMessage);
  language.Add("answer file", {"answer file PATH|-", 3, 3}, [](ScriptContext& context, const ScriptLine& line) {
    context.Operator().QueueFile(PathOrCancel(line.words[2]), line.number);
    return true;
  });
  language.Add("answer folder", {"answer folder PATH|-", 3, 3}, [](ScriptContext& context, const ScriptLine& line) {
    context.Operator().QueueFolder(PathOrCancel(line.words[2]), line.number);
    return true;
  });
  language.Add("answer dialog", {"answer dialog ID set|check|press CONTROL [VALUE]", 4, 6}, AnswerDialog);
  // The word count tells the forms apart: with five words "at" starts a position, while "answer
  // pick at" has three and picks the node named "at". Four words fit neither form and fail.
  language.Add("answer pick", {"answer pick NAME|-|at X Y", 3, 5}, [](ScriptContext& context, const ScriptLine& line) {
    PickAnswer pick;
    if (line.Count() == 5 && line.words[2] == "at") {
      // y is read after x has parsed, so the message names the first bad word; an empty y then
      // covers both failures.
      std::optional<int> x = context.Int(3), y;
      if (x) y = context.Int(4);
      if (!y) return false;
      pick = PickAnswer::At({*x, *y});
    } else if (line.Count() == 3) {
      // "-" becomes a right click, and the node name is left unset.
      pick.rightClick = line.words[2] == "-";
      if (!pick.rightClick) pick.node = line.words[2];
    } else {
      return context.Fail("not understood: " + line.code);
    }
    context.Operator().QueuePick(pick, line.number);
    return true;
  });
  language.Add("answer byname", {"answer byname NAME|-", 3, 3}, [](ScriptContext& context, const ScriptLine& line) {
    context.Operator().QueueByName(PathOrCancel(line.words[2]), line.number);
    return true;
  });
  language.Add("answer drag", {"answer drag X0 Y0 X1 Y1 [shift]", 6, 7}, AnswerDrag);
}

}  // namespace host::app
