// A scene of the plug-in's objects for the production commands, with helpers to add the host's own
// nodes and to read what the author was shown.
#pragma once

#include <string>
#include <vector>

#include "host/core/box_object.h"
#include "host/core/camera_object.h"
#include "host/ui/cursor.h"
#include "tests/support/object_classes.h"

namespace testing_support {

class ProductionTest : public ObjectClassesTest {
 protected:
  void SetUp() override {
    ObjectClassesTest::SetUp();
    cursorBefore = host::CurrentCursor();
  }
  // Every command leaves the cursor and the status line as it found them.
  void TearDown() override {
    EXPECT_EQ(host::CurrentCursor(), cursorBefore);
    EXPECT_EQ(host.Status().Depth(), 0);
    ObjectClassesTest::TearDown();
  }
  SceneNode* AddBox(const char* name) {
    SceneNode* node = host.CreateObjectNode(new host::BoxObject());
    node->SetName(name);
    return node;
  }
  SceneNode* AddCamera(const char* name) {
    SceneNode* node = host.CreateObjectNode(host.CreateInstance(CAMERA_CLASS_ID, CAMERA_OBJECT_CLASS_ID));
    node->SetName(name);
    return node;
  }
  // The message boxes shown (from that line of the transcript on), as "caption|text" with line breaks
  // escaped.
  std::vector<std::string> Messages(size_t fromLine = 0) const {
    std::vector<std::string> boxes;
    const std::vector<std::string>& transcript = person.Transcript();
    for (size_t i = fromLine; i < transcript.size(); ++i) {
      const std::string& line = transcript[i];
      if (line.rfind("message ", 0) != 0) continue;
      const size_t icon = line.find(' ', 8);
      const size_t answer = line.rfind(" -> ");
      boxes.push_back(line.substr(icon + 1, answer - icon - 1));
    }
    return boxes;
  }
  std::string LastMessage() const {
    std::vector<std::string> boxes = Messages();
    return boxes.empty() ? "" : boxes.back();
  }
  CursorHandle cursorBefore = nullptr;
};

}  // namespace testing_support
