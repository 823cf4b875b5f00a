/*
 * Turns scene text into host nodes in a single pass: the lexer hands out tokens, ReadNextItem
 * picks a branch by keyword, and a record is read, checked and made before the next keyword is
 * taken. Gate and Pass records travel through the shared workingGatePassEdit and are placed by
 * theTextTransform as it stands at that moment, so a transform line affects just the records below
 * it. Rails and Vista Points find their Gates and Passes by name in the scene, so those must exist
 * first. An error ends the loop but keeps the nodes already made; the summary follows either way,
 * the scene check only after a clean read.
 */
#include "plugin/textfile/scene_text_reader.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "plugin/common/busy_cursor.h"
#include "plugin/common/file_dialogs.h"
#include "plugin/common/leading_number.h"
#include "plugin/common/text_compare.h"
#include "plugin/common/text_file.h"
#include "plugin/modeling/gate_pass_edit.h"
#include "plugin/objects/linked_object.h"
#include "plugin/production/scene_check.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/param_tables.h"
#include "plugin/settings/settings.h"
#include "plugin/textfile/scene_text_format.h"
#include "plugin/textfile/text_command.h"

namespace skelvane {

namespace {

// The next field of a record into buffer. False when the file ends first, and also for a token the
// field cannot hold: cut, it would read as another name or number.
bool NextField(SceneTextReader& reader, char* buffer, size_t capacity) {
  std::string_view token;
  // When the text has ended TakeToken is not reached and buffer keeps its old content, so the
  // callers that quote a name empty it themselves.
  return reader.lexer.Next(&token) && TakeToken(token, buffer, capacity);
}

// record is the name the message quotes; where the name itself is missing, the callers pass a
// general text in its place.
void SayFieldMissing(const SceneTextReader& reader, const char* record, int key) {
  Say(kMessageError, kTextParameterMissing, reader.fileName, record, TextOf(key).c_str());
}

// Narrows before the callers test with isfinite, so 1e39, a valid double, arrives there as
// infinity and is refused.
float RealOf(const char* text) { return static_cast<float>(ParseLeadingReal(text)); }

// A real field beyond the float range would be kept as infinity (and written back as no number): it gets
// the field's message, as a missing field does.
bool FitsFloat(double value) { return std::isfinite(static_cast<float>(value)); }

// The whole token must match: "END;" has four characters and is not END. Comparing lengths first
// also keeps a token with a zero byte inside from matching by its first part, since the copy is
// compared as a C string.
bool IsKeyword(std::string_view token, const char* keyword, bool exactCase) {
  if (token.size() != std::strlen(keyword)) return false;
  std::string copy(token);
  return SameText(copy.c_str(), keyword, exactCase) == 0;
}

// Pairs a member with the key its missing-field message shows, so one loop can read all the
// numbers. The order of the entries below is the file format: moving one makes the reader store
// values in the wrong members.
struct GatePassField {
  float GatePassEdit::*value;
  int key;
};

// File order.
constexpr GatePassField kGatePassFields[] = {
    {&GatePassEdit::x, kTextKeyX},
    {&GatePassEdit::y, kTextKeyY},
    {&GatePassEdit::z, kTextKeyZ},
    {&GatePassEdit::yaw, kTextKeyYaw},
    {&GatePassEdit::pitch, kTextKeyPitch},
    {&GatePassEdit::roll, kTextKeyRoll},
    {&GatePassEdit::speed, kTextKeySpeed},
    {&GatePassEdit::tensionBackward, kTextKeyTensionBackward},
    {&GatePassEdit::tensionForward, kTextKeyTensionForward},
    {&GatePassEdit::forcedPitch, kTextKeyForcedPitch},
    {&GatePassEdit::displaySize, kTextKeyDisplaySize},
};

// Indexed like the rgb array in ReadGatePassRecord: red, green, blue.
constexpr int kColourKeys[] = {kTextKeyRed, kTextKeyGreen, kTextKeyBlue};

// A RAIL or VIST record as read, before anything is made from it.
struct LinkedRecord {
  char name[kNameCapacity] = {};
  // Sized for a Rail; a Vista Point fills and uses the first kVistaLinkSlots entries.
  char slots[kRailLinkSlots][kNameCapacity] = {};
  // A double holds every 32-bit integer exactly, so integer and real parameters share one array. A
  // parameter without a field in the tables stays 0.
  double params[kRailParamCount] = {};
  int32_t colour[3] = {};
};

// The fields of the table, in order, into the record; the first missing one gives its message.
bool ReadRecordFields(SceneTextReader& reader, std::span<const RecordField> fields, LinkedRecord& record) {
  for (const RecordField& field : fields) {
    char token[kTokenCapacity];
    // A name goes straight into its slot and is limited to 255 characters; a number passes through
    // the larger token buffer first.
    bool read = field.kind == RecordFieldKind::Name
                    ? NextField(reader, record.slots[field.index], sizeof record.slots[field.index])
                    : NextField(reader, token, sizeof token);
    if (!read) {
      SayFieldMissing(reader, record.name, field.missingKey);
      return false;
    }
    if (field.kind == RecordFieldKind::Name) continue;
    // Must be tested before the kind: colour components have indexes 0 to 2 and would otherwise
    // overwrite the first three parameters.
    if (field.colour) {
      record.colour[field.index] = ParseLeadingInt(token);
    } else if (field.kind == RecordFieldKind::Integer) {
      record.params[field.index] = ParseLeadingInt(token);
    } else {
      record.params[field.index] = ParseLeadingReal(token);
      // The value is already stored here, which does no harm because both callers drop the record
      // on false.
      if (!FitsFloat(record.params[field.index])) {
        SayFieldMissing(reader, record.name, field.missingKey);
        return false;
      }
    }
  }
  return true;
}

bool ReadRecordName(SceneTextReader& reader, LinkedRecord& record, int missingName) {
  if (NextField(reader, record.name, sizeof record.name)) return true;
  record.name[0] = '\0';
  SayFieldMissing(reader, TextOf(missingName).c_str(), kTextKeyName);
  return false;
}

// Returns false so that a caller can report and leave in one statement.
bool SayInvalidSlot(const LinkedRecord& record, const char* slot) {
  Say(kMessageError, kTextRefersToInvalidGatePass, record.name, slot);
  return false;
}

// A Rail's or Vista Point's name is not free: it must equal, character for character, the name
// formed from the numbers of its two gates. Both numbers must have been parsed before the call.
bool NameMatches(const LinkedRecord& record, int32_t start, int32_t end, void (*formatName)(int32_t, int32_t, char*)) {
  char formed[kLinkSlotSize];
  formatName(start, end, formed);
  if (std::strcmp(formed, record.name) == 0) return true;
  Say(kMessageError, kTextRailOrVistaPointNameMismatch, record.name, formed);
  return false;
}

// Makes the Rail or Vista Point the record describes under the record's name; only then is a node of
// that name that was there before deleted, so a failure leaves it in place.
bool CreateLinkedRecordNode(const LinkedRecord& record, Class_ID classId, std::span<const ParamDescription> table,
                            int slotCount) {
  HostInterface* host = GetCOREInterface();
  // Looked up before the new node gets the same name; afterwards a search by name could not tell
  // the two apart.
  SceneNode* old = host->GetNodeByName(record.name);
  Object* object = host->CreateInstance(GEOMOBJECT_CLASS_ID, classId);
  // A dynamic_cast of null gives null, so a failed creation and an object of another class both
  // end in the branch below.
  auto* linked = dynamic_cast<LinkedObject*>(object);
  IParamBlock* block = linked != nullptr ? linked->GetParamBlock() : nullptr;
  if (block == nullptr) {
    // No node holds the object yet, so it has to be deleted here.
    if (object != nullptr) object->DeleteThis();
    Say(kMessageError, kTextCantCreateRail, record.name);
    return false;
  }
  for (int slot = 0; slot < slotCount; ++slot) {
    char* target = linked->LinkSlot(slot);
    target[0] = '\0';
    // An empty slot and "*" both mean no link, and the target stays the empty text set just above.
    if (record.slots[slot][0] != '\0' && std::strcmp(record.slots[slot], "*") != 0)
      SetLinkSlot(target, record.slots[slot]);
  }
  for (const ParamDescription& param : table) {
    // Parameter 0 of both classes asks the object to recompute.
    double value = param.index == 0 ? 1 : record.params[param.index];
    // The class's parameter table, not the kind of the text field, decides the type in which the
    // value is stored.
    if (param.type == ParamType::Float) {
      block->SetValue(param.index, 0, static_cast<float>(value));
    } else {
      block->SetValue(param.index, 0, static_cast<int>(value));
    }
  }
  SceneNode* node = host->CreateObjectNode(object);
  if (node == nullptr) {
    Say(kMessageError, kTextCantCreateRailNode, record.name);
    return false;
  }
  node->SetName(record.name);
  node->SetNodeTM(0, Matrix3());
  node->SetWireColor(ColourFromFields(record.colour[0], record.colour[1], record.colour[2]));
  if (old != nullptr) host->DeleteNode(old);
  return true;
}

// count is the number already made, so the first record of a kind is announced with 0.
void PromptRecord(StatusPrompt& prompt, int kindText, int32_t count) {
  char text[kTextBufferSize];
  FormatFromText(text, kTextLoadingRecord, TextOf(kindText).c_str(), static_cast<int>(count));
  prompt.Replace(text);
}

bool ReadAndMakeGatePass(SceneTextReader& reader, GatePassKind kind) {
  WireColor colour = 0;
  // The && keeps a half-read working record from being made into a node. The colour travels beside
  // the record because it is a separate argument.
  return ReadGatePassRecord(reader, kind, &colour) &&
         CreateOrUpdateGatePass(workingGatePassEdit, OverwriteMode::Silent, colour, false);
}

// One keyword and what follows it. False when reading stops here (END, an error).
bool ReadNextItem(SceneTextReader& reader, std::string_view token, StatusPrompt& prompt) {
  HostInterface* host = GetCOREInterface();
  // Comments are recognised by how a token starts, before any keyword is compared: ";GATE" is a
  // comment, while "GATE;" is a bad keyword and stops the load.
  if (StartsLineComment(token)) {
    reader.lexer.SkipRestOfLine();
    return true;
  }
  if (StartsBlockComment(token)) {
    if (reader.lexer.SkipBlockComment()) return true;
    Say(kMessageError, kTextEofInComment, reader.fileName);
    // Set here because this return bypasses the common failure line at the end.
    reader.failed = true;
    return false;
  }
  // Returns false without setting failed, so the loop stops and the load still counts as good.
  // Text after END is not read.
  if (IsKeyword(token, "END", false)) {
    reader.endSeen = true;
    return false;
  }
  TextTransform& transform = theTextTransform;
  bool ok = true;
  if (IsKeyword(token, "GATE_X", false)) {
    ok = ReadTransformLine(reader, 'X', &transform.scaleX, &transform.biasX);
  } else if (IsKeyword(token, "GATE_Y", false)) {
    ok = ReadTransformLine(reader, 'Y', &transform.scaleY, &transform.biasY);
  } else if (IsKeyword(token, "GATE_Z", false)) {
    ok = ReadTransformLine(reader, 'Z', &transform.scaleZ, &transform.biasZ);
  } else if (IsKeyword(token, "GATE", true)) {
    PromptRecord(prompt, kTextLoadingGate, reader.gates);
    ok = ReadAndMakeGatePass(reader, GatePassKind::Gate);
    // Raised only after the node was made, so the summary counts finished records.
    if (ok) ++reader.gates;
  } else if (IsKeyword(token, "PASS", true)) {
    PromptRecord(prompt, kTextLoadingPass, reader.passes);
    ok = ReadAndMakeGatePass(reader, GatePassKind::Pass);
    if (ok) ++reader.passes;
  } else if (IsKeyword(token, "RAIL", true)) {
    PromptRecord(prompt, kTextLoadingRail, reader.rails);
    // Draws the views once before the first Rail, showing the nodes made so far. It cannot repeat,
    // since a failed Rail ends the load and a good one raises the count.
    if (reader.rails == 0) host->RedrawViews(host->GetTime());
    ok = ReadRailRecord(reader);
    if (ok) ++reader.rails;
  } else if (IsKeyword(token, "VIST", true)) {
    PromptRecord(prompt, kTextLoadingVistaPoint, reader.vistaPoints);
    if (reader.vistaPoints == 0) host->RedrawViews(host->GetTime());
    ok = ReadVistaRecord(reader);
    if (ok) ++reader.vistaPoints;
  } else {
    // Only shown: a keyword too long for a token is no keyword either way.
    std::string shown(token.substr(0, kTokenCapacity - 1));
    Say(kMessageError, kTextBadKeyword, reader.fileName, shown.c_str());
    ok = false;
  }
  if (!ok) reader.failed = true;
  return ok;
}

}  // namespace

// The pair applies to the Gates and Passes that follow: after "GATE_X 2 10" a text x of 3 becomes
// 2 × 3 + 10 = 16.
bool ReadTransformLine(SceneTextReader& reader, char axis, float* scale, float* bias) {
  int axisText = axis == 'X' ? kTextAxisX : axis == 'Y' ? kTextAxisY : kTextAxisZ;
  char token[kTokenCapacity];
  if (!NextField(reader, token, sizeof token)) {
    Say(kMessageError, kTextParameterMissing, reader.fileName, TextOf(axisText).c_str(),
        TextOf(kTextAxisScale).c_str());
    return false;
  }
  // A number beyond the float range is refused and the transform keeps what it held.
  if (!std::isfinite(RealOf(token))) {
    Say(kMessageError, kTextParameterMissing, reader.fileName, TextOf(axisText).c_str(),
        TextOf(kTextAxisScale).c_str());
    return false;
  }
  *scale = RealOf(token);
  // If this fails the new scale is already in place beside the old bias; the load stops there, and
  // the next one resets both.
  if (!NextField(reader, token, sizeof token) || !std::isfinite(RealOf(token))) {
    Say(kMessageError, kTextParameterMissing, reader.fileName, TextOf(axisText).c_str(), TextOf(kTextAxisBias).c_str());
    return false;
  }
  *bias = RealOf(token);
  return true;
}

bool ReadGatePassRecord(SceneTextReader& reader, GatePassKind kind, WireColor* colour) {
  GatePassEdit& edit = workingGatePassEdit;
  // Clears what the previous record or another user of the shared working record left.
  edit = GatePassEdit();
  // These four values are also in kGatePassFields, so a complete record replaces them; they remain
  // only when reading stops early.
  edit.tensionBackward = 1;
  edit.tensionForward = 1;
  edit.speed = theSettings.gatePassSpeed;
  edit.displaySize = theSettings.gatePassSize;

  if (!NextField(reader, edit.name, sizeof edit.name)) {
    edit.name[0] = '\0';
    SayFieldMissing(reader, TextOf(kTextMissingGatePassName).c_str(), kTextMissingNameSuffix);
    return false;
  }
  // The name is checked against the keyword before any number is read, so a wrong name is reported
  // ahead of a missing field.
  if (kind == GatePassKind::Pass && !IsPassName(edit.name)) {
    Say(kMessageError, kTextInvalidPassName, edit.name);
    return false;
  }
  if (kind == GatePassKind::Gate && !ParseGateName(edit.name)) {
    Say(kMessageError, kTextInvalidGateName, edit.name);
    return false;
  }
  char token[kTokenCapacity];
  for (const GatePassField& field : kGatePassFields) {
    if (!NextField(reader, token, sizeof token)) {
      SayFieldMissing(reader, edit.name, field.key);
      return false;
    }
    edit.*field.value = RealOf(token);
    if (!std::isfinite(edit.*field.value)) {
      SayFieldMissing(reader, edit.name, field.key);
      return false;
    }
  }
  int32_t rgb[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (!NextField(reader, token, sizeof token)) {
      SayFieldMissing(reader, edit.name, kColourKeys[i]);
      return false;
    }
    // Any integer is accepted; ColourFromFields keeps its low 8 bits, so 256 counts as 0.
    rgb[i] = ParseLeadingInt(token);
  }
  *colour = ColourFromFields(rgb[0], rgb[1], rgb[2]);

  const TextTransform& transform = theTextTransform;
  // Worked out in double so that only the final position has to fit a float: 3e38 × 2 − 3e38 gives
  // 3e38, where a float product would already be infinity.
  edit.x = static_cast<float>(static_cast<double>(edit.x) * transform.scaleX + transform.biasX);
  edit.y = static_cast<float>(static_cast<double>(edit.y) * transform.scaleY + transform.biasY);
  edit.z = static_cast<float>(static_cast<double>(edit.z) * transform.scaleZ + transform.biasZ);
  // Placed by the transform beyond the float range: the coordinate's message.
  const std::pair<float, int> placed[] = {{edit.x, kTextKeyX}, {edit.y, kTextKeyY}, {edit.z, kTextKeyZ}};
  for (const auto& [value, key] : placed) {
    if (!std::isfinite(value)) {
      SayFieldMissing(reader, edit.name, key);
      return false;
    }
  }
  return true;
}

bool ReadRailRecord(SceneTextReader& reader) {
  LinkedRecord record;
  if (!ReadRecordName(reader, record, kTextMissingRailName)) return false;
  // The slots are read and checked before the tail fields, so a bad link is reported ahead of a
  // missing parameter.
  if (!ReadRecordFields(reader, RailLeadFields(), record)) return false;

  HostInterface* host = GetCOREInterface();
  int32_t numbers[2] = {-1, -1};
  for (int slot = 0; slot < kRailLinkSlots; ++slot) {
    char* text = record.slots[slot];
    // Only the slots from 2 on, the passes, may be "*". They are emptied so that no link is set;
    // in slots 0 and 1 a "*" goes through the gate test like any other name.
    if (slot >= 2 && std::strcmp(text, "*") == 0) {
      text[0] = '\0';
      continue;
    }
    // Only the names count here; the scene check looks at the objects.
    bool named = slot < 2 ? ParseGateName(text, &numbers[slot]) : IsPassName(text);
    // The node must already be in the scene, from an earlier record or from before the load, so a
    // Rail cannot stand above its own Gates in the file.
    if (host->GetNodeByName(text) == nullptr || !named) return SayInvalidSlot(record, text);
  }
  if (!NameMatches(record, numbers[0], numbers[1], FormatRailName)) return false;
  if (!ReadRecordFields(reader, RailTailFields(), record)) return false;
  return CreateLinkedRecordNode(record, RAIL_CLASS_ID, RailParamTable(), kRailLinkSlots);
}

bool ReadVistaRecord(SceneTextReader& reader) {
  LinkedRecord record;
  if (!ReadRecordName(reader, record, kTextMissingVistaName)) return false;
  if (!ReadRecordFields(reader, VistaLeadFields(), record)) return false;

  HostInterface* host = GetCOREInterface();
  int32_t numbers[2] = {-1, -1};
  for (int slot = 0; slot < kVistaLinkSlots; ++slot) {
    const char* text = record.slots[slot];
    // There is no "*" case here: both gates are required, and both numbers are filled by the time
    // the name is compared.
    if (host->GetNodeByName(text) == nullptr || !ParseVistaGateName(text, &numbers[slot]))
      return SayInvalidSlot(record, text);
  }
  if (!NameMatches(record, numbers[0], numbers[1], FormatVistaPointName)) return false;
  if (!ReadRecordFields(reader, VistaTailFields(), record)) return false;
  return CreateLinkedRecordNode(record, VISTA_POINT_CLASS_ID, VistaPointParamTable(), kVistaLinkSlots);
}

bool LoadSceneTextFrom(const char* fileName, std::string_view text) {
  HostInterface* host = GetCOREInterface();
  assert(host != nullptr && "the commands run inside the host");
  // The assert is gone in builds with NDEBUG, where this test still stops the load.
  if (host == nullptr) return false;

  // Keeps the pointer and a view of the text, not copies, so both must outlive the reader.
  SceneTextReader reader(fileName, text);
  {
    // The inner block ends the busy cursor and the prompt before the summary and the scene check.
    BusyCursor busy;
    StatusPrompt prompt(TextOf(kTextLoadingTextFile).c_str());
    // Without this reset a file that has no transform lines would be placed by the values of the
    // last load or dialog.
    theTextTransform = TextTransform();
    std::string_view token;
    // Running out of text without END also leaves failed unset; only the summary's last text tells
    // the two endings apart.
    while (reader.lexer.Next(&token)) {
      if (!ReadNextItem(reader, token, prompt)) break;
    }
    host->RedrawViews(host->GetTime());
  }

  Say(reader.failed ? kMessageError : kMessageInformation, kTextCreatedFromTextFile, reader.fileName,
      static_cast<int>(reader.gates), static_cast<int>(reader.passes), static_cast<int>(reader.rails),
      static_cast<int>(reader.vistaPoints), reader.failed ? 1 : 0,
      TextOf(reader.endSeen ? kTextEofOk : kTextEofNotReached).c_str());

  if (!reader.failed) {
    SceneNode* offending = nullptr;
    // Runs after the summary, so a scene that fails here was already reported with error flag 0,
    // yet the function returns false.
    if (!CheckScene(true, nullptr, nullptr, nullptr, nullptr, nullptr, &offending)) {
      reader.failed = true;
      SelectOffendingNode(offending);
    }
  }
  return !reader.failed;
}

// The first test compares pointers: LoadSceneText passes textFileName itself, which needs no
// copying onto itself.
bool LoadSceneTextFile(const char* path) {
  // A path cut to fit would name another file.
  if (path != textFileName && !CopyText(textFileName, sizeof textFileName, path != nullptr ? path : "")) {
    Say(kMessageError, kTextCantOpenFileForInput, path);
    return false;
  }
  // The name goes in as an argument, so a "%" in a path is not taken as a format.
  TextStream stream = OpenTextRead("%s", textFileName);
  if (stream == nullptr) {
    Say(kMessageError, kTextCantOpenFileForInput, textFileName);
    return false;
  }
  // The whole file is held in memory because tokens are views into this string; the file is closed
  // before the first record is made.
  std::string text;
  char chunk[1 << 16];
  size_t read = 0;
  while ((read = std::fread(chunk, 1, sizeof chunk, stream)) > 0) text.append(chunk, read);
  // fread gives 0 at the end and on an error alike, so the stream is asked before it is closed. A
  // partly read file is refused rather than loaded as a shorter scene.
  bool complete = !std::ferror(stream);
  CloseText(stream);
  if (!complete) {
    Say(kMessageError, kTextCantOpenFileForInput, textFileName);
    return false;
  }
  return LoadSceneTextFrom(textFileName, text);
}

bool LoadSceneText() {
  // A dialog left without a choice returns false with no message and no load.
  if (!OpenFileDialog(HostMainWindow(), textFileName, TextFileFilters(), TextOf(kTextLoadTextFileTitle).c_str()))
    return false;
  return LoadSceneTextFile(textFileName);
}

}  // namespace skelvane
