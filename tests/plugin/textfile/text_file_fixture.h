// The object classes' test scene with a scratch folder for scene text files, the shared transform and
// the working Gate/Pass record as at load, and the boxes shown collected as transcript lines.
#pragma once

#include <string>
#include <vector>

#include "plugin/common/file_dialogs.h"
#include "plugin/modeling/gate_pass_edit.h"
#include "plugin/textfile/scene_text_format.h"
#include "plugin/textfile/scene_text_reader.h"
#include "plugin/textfile/scene_text_writer.h"
#include "tests/support/object_classes.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class TextFileTest : public ObjectClassesTest {
 protected:
  void SetUp() override {
    ObjectClassesTest::SetUp();
    theTextTransform = TextTransform();
    workingGatePassEdit = GatePassEdit();
    textFileName[0] = '\0';
  }
  void TearDown() override {
    theTextTransform = TextTransform();
    ObjectClassesTest::TearDown();
  }

  bool Load(const std::string& text) {
    WriteWholeFile(path, text);
    return LoadSceneTextFile(path.c_str());
  }
  // The file a save wrote; empty when it wrote none.
  std::string Save(bool* saved = nullptr) {
    bool done = SaveSceneTextFile(path.c_str());
    if (saved != nullptr) *saved = done;
    return ReadWholeFile(path);
  }
  // The message boxes shown since the last Fresh.
  std::vector<std::string> Messages() const {
    std::vector<std::string> lines;
    const std::vector<std::string>& all = person.Transcript();
    for (size_t i = mark_; i < all.size(); ++i)
      if (all[i].rfind("message ", 0) == 0) lines.push_back(all[i]);
    return lines;
  }
  // An empty scene, and no box shown yet.
  void Fresh() {
    host.GetScene().Clear();
    Mark();
  }
  void Mark() { mark_ = person.Transcript().size(); }
  std::string LastMessage() const {
    std::vector<std::string> lines = Messages();
    return lines.empty() ? std::string() : lines.back();
  }
  // The load summary's transcript line for this file.
  std::string Summary(int gates, int passes, int rails, int vistaPoints, bool failed, bool endSeen) const {
    return std::string("message ") + (failed ? "error" : "info") + " Created from text file:|File:   " + path +
           "\\n\\rGates:   " + std::to_string(gates) + "\\n\\rPasses: " + std::to_string(passes) +
           "\\n\\rRails:  " + std::to_string(rails) + "\\n\\rVPs:   " + std::to_string(vistaPoints) +
           "\\n\\rErrors: " + (failed ? "1" : "0") + "\\n\\rEOF:   " + (endSeen ? "OK" : "Not reached") + " -> ok";
  }
  std::string Missing(const std::string& record, const std::string& key) const {
    return "message error Error reading file|" + path + "\\n\\rParameter missing: " + record + key + " -> ok";
  }
  static std::string RefersToInvalid(const std::string& record, const std::string& slot) {
    return "message error Rail or VP refers to invalid Gate/Pass|Rail/VP:   <" + record + ">\\n\\rGate/Pass: <" + slot +
           "> -> ok";
  }
  GatePassSnapshot Snapshot(const char* name) {
    GatePassSnapshot s;
    SceneNode* node = host.GetNodeByName(name);
    EXPECT_NE(node, nullptr) << name;
    if (node != nullptr) {
      EXPECT_TRUE(ReadGatePass(node, GatePassKind::Gate, &s) || ReadGatePass(node, GatePassKind::Pass, &s)) << name;
    }
    return s;
  }
  static float RailParam(SceneNode* node, int index) {
    float value = -1;
    RailOf(node)->pblock->GetValue(index, 0, value);
    return value;
  }
  static int RailIntParam(SceneNode* node, int index) {
    int value = -1;
    RailOf(node)->pblock->GetValue(index, 0, value);
    return value;
  }

  TempDir dir;
  std::string path = dir.File("network.txt");

 private:
  size_t mark_ = 0;
};

}  // namespace testing_support
