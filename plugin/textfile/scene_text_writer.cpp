/*
 * Writes the scene's Gates, Passes, Rails and Vista Points as text that the reader takes back.
 * SaveSceneText settles the transform and the path, and SaveSceneTextFile checks the scene, opens
 * the file and goes through the node list three times, once per section, as Rails and Vista Points
 * can be read only after the nodes they name. The record functions share one SceneTextWriter: Put
 * notes a failed write in it, and InterruptSave closes its file and marks the save as broken off.
 * Either flag makes the save return false.
 */
#include "plugin/textfile/scene_text_writer.h"

#include <cstring>

#include "host/sdk/interface.h"
#include "plugin/common/busy_cursor.h"
#include "plugin/common/file_dialogs.h"
#include "plugin/objects/linked_object.h"
#include "plugin/production/scene_check.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/network_model.h"
#include "plugin/scene/param_tables.h"
#include "plugin/scene/scene_node_list.h"
#include "plugin/textfile/scene_text_format.h"
#include "plugin/textfile/text_command.h"
#include "plugin/textfile/text_transform_dialog.h"

namespace skelvane {

namespace {

// Every write of a save goes through here, so that one failed write fails the save.
template <class... Values>
void Put(SceneTextWriter& writer, const char* format, Values... values) {
  // With no open file the call does nothing and counts as no failure. writeFailed is not reset
  // here, so later good writes cannot hide a bad one.
  if (writer.file == nullptr) return;
  if (WriteText(writer.file, format, values...) < 0) writer.writeFailed = true;
}

void PromptNode(StatusPrompt& prompt, SceneNode* node) {
  char text[kTextBufferSize];
  FormatFromText(text, kTextSavingNode, node->GetName());
  prompt.Replace(text);
}

// The reader splits names at white space: such a name would come back as two fields.
bool HasBlank(const char* name) { return std::strpbrk(name, " \t\r\n") != nullptr; }

// The variable passed to GetValue must have the parameter's own type, which selects the overload.
// An int fits a double exactly, so PutFields can cast it back.
double ParamOf(IParamBlock* block, const ParamDescription& param) {
  if (param.type == ParamType::Float) {
    float value = 0;
    block->GetValue(param.index, 0, value);
    return value;
  }
  int value = 0;
  block->GetValue(param.index, 0, value);
  return value;
}

// Writes the fields of the table: names from the slots ("*" for an empty one), numbers from the block.
void PutFields(SceneTextWriter& writer, std::span<const RecordField> fields, LinkedObject& object,
               std::span<const ParamDescription> table, SceneNode* node) {
  IParamBlock* block = object.GetParamBlock();
  int32_t colour[3] = {};
  ColourToFields(node->GetWireColor(), &colour[0], &colour[1], &colour[2]);
  for (const RecordField& field : fields) {
    if (field.kind == RecordFieldKind::Name) {
      const char* slot = object.LinkSlot(field.index);
      Put(writer, field.format, slot[0] != '\0' ? slot : "*");
    } else if (field.colour) {
      // Colour is tested before the parameter branch because its index means a component, 0, 1 or
      // 2, and would otherwise pick one of the first parameters.
      Put(writer, field.format, static_cast<int>(colour[field.index]));
    } else {
      // The table is indexed by position here but ParamOf asks the block for param.index, so each
      // parameter must stand at the position equal to its index. An object without a block gives
      // 0.
      double value = block != nullptr ? ParamOf(block, table[field.index]) : 0;
      if (field.kind == RecordFieldKind::Integer) {
        Put(writer, field.format, static_cast<int>(value));
      } else {
        Put(writer, field.format, value);
      }
    }
  }
}

bool RefusedSlot(SceneTextWriter& writer, SceneNode* node, const char* slot) {
  Say(kMessageError, kTextRefersToInvalidGatePass, node->GetName(), slot);
  InterruptSave(writer);
  return false;
}

// The expected name comes from the numbers of the two gate slots, so call this after both have
// been parsed. A mismatch is refused on saving because the reader makes the same comparison.
bool NameMatches(SceneTextWriter& writer, SceneNode* node, int32_t start, int32_t end,
                 void (*formatName)(int32_t, int32_t, char*)) {
  char formed[kLinkSlotSize];
  formatName(start, end, formed);
  if (std::strcmp(formed, node->GetName()) == 0) return true;
  Say(kMessageError, kTextRailOrVistaPointNameMismatch, node->GetName(), formed);
  InterruptSave(writer);
  return false;
}

LinkedObject* LinkedObjectOf(SceneNode* node, Class_ID classId) {
  return dynamic_cast<LinkedObject*>(FindObjectOfClass(node, classId));
}

void PutRailHeader(SceneTextWriter& writer) {
  Put(writer, "%s", "\n\n");
  Put(writer, "%s", "\n");
  Put(writer, "%s", kRailHeader);
  Put(writer, "%s", "\n");
}

}  // namespace

// The text goes in before the file is closed, so the partial file shows where the save ended.
// Callers give their own message first.
void InterruptSave(SceneTextWriter& writer) {
  Put(writer, kInterruptFormat, TextOf(kTextErrorInterrupt).c_str());
  if (!CloseText(writer.file)) writer.writeFailed = true;
  writer.interrupted = true;
}

bool WriteGatePassRecord(SceneTextWriter& writer, SceneNode* node) {
  GatePassSnapshot s;
  bool gate = ReadGatePass(node, GatePassKind::Gate, &s);
  if (!gate && !ReadGatePass(node, GatePassKind::Pass, &s)) return false;
  if (writer.file == nullptr) return false;
  if (!gate && HasBlank(s.name)) {
    Say(kMessageError, kTextInvalidPassName, s.name);
    InterruptSave(writer);
    return false;
  }
  const TextTransform& t = theTextTransform;
  int32_t r = 0, g = 0, b = 0;
  ColourToFields(node->GetWireColor(), &r, &g, &b);
  // Text is (world - bias) / scale: with scale 2 and bias 100, a world x of 120 is written as 10.
  // No scale may be 0, which SaveSceneTextFile sees to beforehand. The columns follow the reader's
  // field table. The widths are minimums, so a long name is not cut, and %g keeps six significant
  // digits: 1234.567 becomes 1234.57.
  Put(writer, "%4s %14s %10g %10g %10g %8g %8g %8g %8g %8g %8g %8g %8g %3d %3d %3d \n", gate ? "GATE" : "PASS", s.name,
      (static_cast<double>(s.x) - t.biasX) / t.scaleX, (static_cast<double>(s.y) - t.biasY) / t.scaleY,
      (static_cast<double>(s.z) - t.biasZ) / t.scaleZ, static_cast<double>(s.yaw), static_cast<double>(s.pitch),
      static_cast<double>(s.roll), static_cast<double>(s.speed), static_cast<double>(s.tensionBackward),
      static_cast<double>(s.tensionForward), static_cast<double>(s.forcedPitch), static_cast<double>(s.displaySize),
      static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
  ++(gate ? writer.gates : writer.passes);
  return true;
}

bool WriteRailRecord(SceneTextWriter& writer, SceneNode* node) {
  if (writer.file == nullptr) return false;
  LinkedObject* rail = LinkedObjectOf(node, RAIL_CLASS_ID);
  if (rail == nullptr) return false;
  Put(writer, "%s", "RAIL ");
  Put(writer, kLinkedNameFormat, node->GetName());
  // Written before the slots are checked, so a refused Rail leaves a started line in the file
  // ahead of the interruption text.
  PutFields(writer, RailLeadFields(), *rail, RailParamTable(), node);

  HostInterface* host = GetCOREInterface();
  int32_t numbers[2] = {-1, -1};
  for (int slot = 0; slot < kRailLinkSlots; ++slot) {
    const char* text = rail->LinkSlot(slot);
    // An empty Pass slot is allowed, and PutFields has already written it as "*"; Gate slots 0 and
    // 1 must be filled.
    if (slot >= 2 && text[0] == '\0') continue;
    bool named = slot < 2 ? ParseGateName(text, &numbers[slot]) : IsPassName(text);
    // The name first: an empty gate slot is refused without being looked up.
    if (!named || host->GetNodeByName(text) == nullptr) return RefusedSlot(writer, node, text);
    if (slot >= 2 && HasBlank(text)) {
      Say(kMessageError, kTextInvalidPassName, text);
      InterruptSave(writer);
      return false;
    }
  }
  if (!NameMatches(writer, node, numbers[0], numbers[1], FormatRailName)) return false;
  PutFields(writer, RailTailFields(), *rail, RailParamTable(), node);
  Put(writer, "%s", "\n");
  return true;
}

bool WriteVistaRecord(SceneTextWriter& writer, SceneNode* node) {
  if (writer.file == nullptr) return false;
  LinkedObject* vista = LinkedObjectOf(node, VISTA_POINT_CLASS_ID);
  if (vista == nullptr) return false;
  Put(writer, "%s", "VIST ");
  Put(writer, kLinkedNameFormat, node->GetName());
  PutFields(writer, VistaLeadFields(), *vista, VistaPointParamTable(), node);

  HostInterface* host = GetCOREInterface();
  int32_t numbers[2] = {-1, -1};
  // Vista Points have only the two Gate slots, and neither may be empty.
  for (int slot = 0; slot < kVistaLinkSlots; ++slot) {
    const char* text = vista->LinkSlot(slot);
    if (!ParseGateName(text, &numbers[slot]) || host->GetNodeByName(text) == nullptr)
      return RefusedSlot(writer, node, text);
  }
  if (!NameMatches(writer, node, numbers[0], numbers[1], FormatVistaPointName)) return false;
  PutFields(writer, VistaTailFields(), *vista, VistaPointParamTable(), node);
  Put(writer, "%s", "\n");
  return true;
}

bool SaveSceneTextFile(const char* path) {
  HostInterface* host = GetCOREInterface();
  if (host == nullptr) return false;
  if (path != textFileName && !CopyText(textFileName, sizeof textFileName, path != nullptr ? path : "")) {
    Say(kMessageError, kTextCantOpenFileForOutput, path);
    return false;
  }

  SceneNode* offending = nullptr;
  // Checked before the file is opened for writing, so a scene that fails leaves an existing file
  // as it was.
  if (!CheckScene(true, nullptr, nullptr, nullptr, nullptr, nullptr, &offending)) {
    SelectOffendingNode(offending);
    return false;
  }
  SceneTextWriter writer;
  writer.file = CreateTextWrite("%s", textFileName);
  if (writer.file == nullptr) {
    Say(kMessageError, kTextCantOpenFileForOutput, textFileName);
    return false;
  }

  SceneNodeList list(host);
  {
    BusyCursor busy;
    StatusPrompt prompt(TextOf(kTextSavingTextFile).c_str());
    // Saved without the dialog, the scales a file left behind (0 is allowed there) are made writable here.
    TextTransform& t = theTextTransform;
    // The shared transform itself is changed, so the axis lines show the very scales the records
    // are divided by. A scale of 0 is written as 1.
    for (float* scale : {&t.scaleX, &t.scaleY, &t.scaleZ}) *scale = WritableScale(*scale);
    Put(writer, "%s", "\n");
    Put(writer, "%s", kTransformTitle);
    // The axis lines must precede the records, because the reader applies the transform that holds
    // when it meets each one.
    Put(writer, "GATE_X %12g %12g\n", static_cast<double>(t.scaleX), static_cast<double>(t.biasX));
    Put(writer, "GATE_Y %12g %12g\n", static_cast<double>(t.scaleY), static_cast<double>(t.biasY));
    Put(writer, "GATE_Z %12g %12g\n", static_cast<double>(t.scaleZ), static_cast<double>(t.biasZ));
    Put(writer, "%s", "\n");
    Put(writer, "%s", "\n");
    Put(writer, "%s", kGatePassHeader);
    Put(writer, "%s", "\n");

    for (int i = 0; i < list.Count(); ++i) {
      SceneNode* node = list.Item(i);
      if (writer.file == nullptr) break;
      if (!HoldsObject(node, GATE_CLASS_ID) && !HoldsObject(node, PASS_CLASS_ID)) continue;
      PromptNode(prompt, node);
      WriteGatePassRecord(writer, node);
    }
    // Left out when a record interrupted the save: its message has been given and its file closed.
    if (!writer.interrupted && writer.gates + writer.passes == 0) {
      Say(kMessageError, kTextNoGatePassNodes);
      InterruptSave(writer);
      return false;
    }

    PutRailHeader(writer);
    for (int i = 0; i < list.Count(); ++i) {
      SceneNode* node = list.Item(i);
      if (!HoldsObject(node, RAIL_CLASS_ID)) continue;
      PromptNode(prompt, node);
      if (WriteRailRecord(writer, node)) ++writer.rails;
    }
    PutRailHeader(writer);
    for (int i = 0; i < list.Count(); ++i) {
      SceneNode* node = list.Item(i);
      if (!HoldsObject(node, VISTA_POINT_CLASS_ID)) continue;
      PromptNode(prompt, node);
      if (WriteVistaRecord(writer, node)) ++writer.vistaPoints;
    }
    Put(writer, "%s", kEndLine);
    // Buffered output may fail only when the file is closed, so the result of closing counts as a
    // write.
    if (!CloseText(writer.file)) writer.writeFailed = true;
  }

  // A file that did not reach the disk whole is not reported as saved.
  if (writer.writeFailed) {
    Say(kMessageError, kTextOutputError, textFileName);
    return false;
  }
  Say(kMessageInformation, kTextSavedToTextFile, textFileName, static_cast<int>(writer.gates),
      static_cast<int>(writer.passes), static_cast<int>(writer.rails), static_cast<int>(writer.vistaPoints));
  return !writer.interrupted;
}

bool SaveSceneText() {
  HostInterface* host = GetCOREInterface();
  SceneNodeList list(host);
  if (!list.Built() || list.Count() == 0) {
    Say(kMessageError, kTextNoGatePassNodes);
    return false;
  }
  if (!EditTextTransform()) return false;
  // Either dialog can end the command; the file is not touched before both have been accepted.
  if (!SaveFileDialog(HostMainWindow(), textFileName, TextFileFilters(), TextOf(kTextTextExtension).c_str(),
                      TextOf(kTextSaveTextFileTitle).c_str()))
    return false;
  return SaveSceneTextFile(textFileName);
}

}  // namespace skelvane
