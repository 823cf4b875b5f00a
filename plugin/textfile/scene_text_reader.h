// The scene text reader: builds the Gates, Passes, Rails and Vista Points of a scene text file, record
// by record, stopping at the first error, and reports what it did.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/sdk/values.h"
#include "plugin/scene/network_model.h"
#include "plugin/textfile/scene_text_lexer.h"

namespace skelvane {

// The state of one load.
struct SceneTextReader {
  SceneTextReader(const char* name, std::string_view text) : fileName(name), lexer(text) {}

  const char* fileName;  // as the messages quote it
  SceneTextLexer lexer;
  int32_t gates = 0, passes = 0, rails = 0, vistaPoints = 0;
  bool failed = false;
  bool endSeen = false;
};

// The command (button 1038): asks for a file and loads it. True when the whole file was read without
// error and the scene check passed.
bool LoadSceneText();

// The command after its file dialog: the path is kept as the chosen text file, the file is read and
// loaded as LoadSceneTextFrom does. For callers that know the file already.
bool LoadSceneTextFile(const char* path);

// What the command does once the file's text is in memory: the records, the summary and the check.
bool LoadSceneTextFrom(const char* fileName, std::string_view text);

// Each reads the fields of one line or record after its keyword; false after its own message.
// axis is 'X', 'Y' or 'Z'; scale and bias are stored as soon as each is read.
bool ReadTransformLine(SceneTextReader& reader, char axis, float* scale, float* bias);
// Into the working Gate/Pass record (tags cleared), positions taken from text to world coordinates.
bool ReadGatePassRecord(SceneTextReader& reader, GatePassKind kind, WireColor* colour);
// Read, checked, then made: a node of the name is replaced only once the new one exists.
bool ReadRailRecord(SceneTextReader& reader);
bool ReadVistaRecord(SceneTextReader& reader);

}  // namespace skelvane
