/*
 * Decides whether the scene's nodes form a usable network, and makes the host re-evaluate Rails
 * and Vista Points on request. CheckScene goes through one node list twice: ClassifyNode holds a
 * node's object against its name and counts it, then IsOfKind collects the nodes kind by kind so
 * that FindDuplicate can compare their names. The function that finds a problem shows the message
 * itself and its callers only pass false on, so a message added further up would open a second
 * box. CheckAll turns the node handed back into a selection.
 */
#include "plugin/production/scene_check.h"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>

#include "host/sdk/interface.h"
#include "plugin/common/busy_cursor.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/objects/rail_object.h"
#include "plugin/objects/vista_point_object.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/network_model.h"
#include "plugin/scene/scene_node_list.h"

namespace skelvane {

namespace {

// The values index the counts array and give the order of the duplicate search, so Count stays
// last. ClassifyNode and IsOfKind have to agree on what belongs to a kind, or the recount in
// CheckScene fails.
enum class NodeKind { Gate, Pass, Rail, VistaPoint, Camera, Count };

constexpr int kKindCount = static_cast<int>(NodeKind::Count);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Stops at the first character that is no digit, so a string that ends early is not read past its
// terminator. value is written only on success: "047" gives 0 * 100 + 4 * 10 + 7 = 47.
bool ThreeDigits(const char* text, int32_t* value) {
  if (!IsDigit(text[0]) || !IsDigit(text[1]) || !IsDigit(text[2])) return false;
  *value = (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
  return true;
}

void ReportError(int text, const char* name = "") {
  ShowMessage(HostMainWindow(), kMessageError, LoadText(text), name);
}

// Null both when the node has no such object and when the object found is not this plug-in's
// RailObject.
RailObject* RailOf(SceneNode* node) { return dynamic_cast<RailObject*>(FindObjectOfClass(node, RAIL_CLASS_ID)); }

// Class and name must both fit; a camera with any other name belongs to the user and is left out
// of the counts.
bool IsProductionCamera(SceneNode* node) {
  return HoldsObject(node, CAMERA_OBJECT_CLASS_ID) && ParseCameraName(node->GetName());
}

// The phase-2 membership of a node, by the same tests that counted it.
bool IsOfKind(SceneNode* node, NodeKind kind) {
  const char* name = node->GetName();
  switch (kind) {
    case NodeKind::Gate:
      return HoldsObject(node, GATE_CLASS_ID) && ParseGateName(name);
    case NodeKind::Pass:
      // Gate is ruled out first, as in ClassifyNode, so a node that answers to both classes counts
      // once, as a Gate.
      return !HoldsObject(node, GATE_CLASS_ID) && HoldsObject(node, PASS_CLASS_ID) && IsPassName(name);
    case NodeKind::Rail:
      return HoldsObject(node, RAIL_CLASS_ID);
    case NodeKind::VistaPoint:
      return HoldsObject(node, VISTA_POINT_CLASS_ID);
    case NodeKind::Camera:
      return IsProductionCamera(node);
    case NodeKind::Count:
      break;
  }
  return false;
}

// The rule is the pairwise one: the first node i that has a later node of the same name, and of those
// the first such j. That is the second node of the name whose first node comes first; a table of names
// finds it in one pass instead of comparing every pair.
SceneNode* FindDuplicate(SceneNode* const* nodes, int count) {
  struct Seen {
    int first = -1;
    int second = -1;
  };
  // The keys only point at the characters GetName returned, so no node may be renamed while the
  // table is in use.
  std::unordered_map<std::string_view, Seen> names;
  names.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // A name met for the first time is inserted here with both positions at -1.
    Seen& seen = names[nodes[i]->GetName()];
    if (seen.first < 0) {
      seen.first = i;
    } else if (seen.second < 0) {
      seen.second = i;
    }
  }
  // Going through the nodes again in list order picks the right name: for A, B, B, A the table
  // holds A (0, 3) and B (1, 2), and the result is node 3, although the second B was met earlier.
  for (int i = 0; i < count; ++i) {
    const Seen& seen = names[nodes[i]->GetName()];
    if (seen.first == i && seen.second >= 0) return nodes[seen.second];
  }
  return nullptr;
}

// Failed means that the message has been shown; NotThisKind lets ClassifyNode try the next kind.
enum class LinkedTest { Passed, Failed, NotThisKind };

// The Rail or Vista Point test of one node: its object against its name, then its validity. An object of
// the class that this plug-in cannot recompute counts as invalid.
template <class ObjectType>
LinkedTest CheckLinkedNode(SceneNode* node, Class_ID classId, bool nameOfKind, bool refresh,
                           bool (*recompute)(ObjectType*, int32_t*, int32_t*), SceneNode** offendingNode) {
  const char* name = node->GetName();
  const bool present = HoldsObject(node, classId);
  if (!present && !nameOfKind) return LinkedTest::NotThisKind;
  *offendingNode = node;
  // Past the return above, a name that does not fit means that the object is there under a wrong
  // name.
  if (!nameOfKind) {
    ReportError(kTextNotARailName, name);
    return LinkedTest::Failed;
  }
  if (!present) {
    ReportError(kTextIllegalUseOfRailName, name);
    return LinkedTest::Failed;
  }
  auto* object = dynamic_cast<ObjectType*>(FindObjectOfClass(node, classId));
  // Has to come before the validity test, which would otherwise judge the state from before the
  // recomputation.
  if (object != nullptr && refresh) recompute(object, nullptr, nullptr);
  if (object == nullptr || !object->state.valid) {
    ReportError(kTextRailIsInvalid, name);
    return LinkedTest::Failed;
  }
  *offendingNode = nullptr;
  return LinkedTest::Passed;
}

// A production camera's test; false after its message.
bool CheckCamera(HostInterface* host, SceneNode* node, SceneNode** offendingNode) {
  const char* name = node->GetName();
  CameraNameKind kind;
  int32_t a = 0, b = 0;
  // The result needs no test because ClassifyNode calls this only after IsProductionCamera has
  // parsed the same name; without that, kind would be read uninitialised.
  ParseCameraName(name, &kind, &a, &b);
  // A Rail camera is refused only when both numbers reach 900, a Vista camera when either does:
  // CamR905to010 passes this test, CamR905to910 and CamV905to010 do not.
  const bool outOfRange = kind == CameraNameKind::Rail ? (a >= 900 && b >= 900) : (a >= 900 || b >= 900);
  if (outOfRange) {
    *offendingNode = node;
    ReportError(kTextInvalidCameraName, name);
    return false;
  }
  if (kind == CameraNameKind::Rail) {
    char railName[kLinkSlotSize];
    // The Rail is looked up with the smaller number first, so CamR007to005 and CamR005to007 both
    // lead to the Rail of 5 and 7.
    FormatRailName(a < b ? a : b, a < b ? b : a, railName);
    SceneNode* railNode = host->GetNodeByName(railName);
    if (railNode == nullptr) {
      *offendingNode = node;
      ReportError(kTextRailOrVistaPointNotFound, name);
      return false;
    }
    RailObject* rail = RailOf(railNode);
    if (rail == nullptr || !rail->state.valid) {
      *offendingNode = node;
      ReportError(kTextRailOrVistaPointNotValid, name);
      return false;
    }
  }
  return true;
}

// Phase 1 over one node; false after its message.
bool ClassifyNode(HostInterface* host, SceneNode* node, bool refresh, int32_t counts[kKindCount],
                  SceneNode** offendingNode) {
  const char* name = node->GetName();
  const bool gateObject = HoldsObject(node, GATE_CLASS_ID);
  // Gate goes before Pass for the object and for the name alike, so at most one of each pair is
  // true.
  const bool passObject = !gateObject && HoldsObject(node, PASS_CLASS_ID);
  const bool gateName = ParseGateName(name);
  const bool passName = !gateName && IsPassName(name);
  if ((gateObject && !gateName) || (passObject && !passName)) {
    *offendingNode = node;
    ReportError(gateObject ? kTextInvalidGateName : kTextInvalidPassName, name);
    return false;
  }
  if (!gateObject && !passObject && (gateName || passName)) {
    ReportError(kTextIllegalUseOfGatePassName, name);
    return false;
  }
  // Object and name agree from here on, and a Gate or Pass needs no further test.
  if (gateObject || passObject) {
    ++counts[static_cast<int>(gateObject ? NodeKind::Gate : NodeKind::Pass)];
    return true;
  }

  LinkedTest rail =
      CheckLinkedNode<RailObject>(node, RAIL_CLASS_ID, ParseRailName(name), refresh, RecomputeRail, offendingNode);
  if (rail != LinkedTest::NotThisKind) {
    if (rail == LinkedTest::Passed) ++counts[static_cast<int>(NodeKind::Rail)];
    // Passed or Failed, the node is settled here; only a node with neither the Rail's object nor
    // its name goes on to the Vista Point test.
    return rail == LinkedTest::Passed;
  }
  LinkedTest vista = CheckLinkedNode<VistaPointObject>(node, VISTA_POINT_CLASS_ID, ParseVistaPointName(name), refresh,
                                                       RecomputeVistaPoint, offendingNode);
  if (vista != LinkedTest::NotThisKind) {
    if (vista == LinkedTest::Passed) ++counts[static_cast<int>(NodeKind::VistaPoint)];
    return vista == LinkedTest::Passed;
  }

  // Nodes that are no production camera either are accepted without being counted.
  if (IsProductionCamera(node)) {
    if (!CheckCamera(host, node, offendingNode)) return false;
    ++counts[static_cast<int>(NodeKind::Camera)];
  }
  return true;
}

void Report(int32_t* out, int32_t value) {
  if (out != nullptr) *out = value;
}

}  // namespace

bool ParseCameraName(const char* name, CameraNameKind* kind, int32_t* first, int32_t* second) {
  // The length test comes first because the fixed offsets below, up to name[11], rely on it.
  if (name == nullptr || std::strlen(name) != 12) return false;
  CameraNameKind k;
  if (std::strncmp(name, "CamR", 4) == 0) {
    k = CameraNameKind::Rail;
  } else if (std::strncmp(name, "CamV", 4) == 0) {
    k = CameraNameKind::Vista;
  } else {
    return false;
  }
  int32_t a = 0, b = 0;
  // The numbers go to locals so that the caller's outputs stay untouched unless the whole name
  // fits. "CamR005to007" gives Rail, 5 and 7.
  if (!ThreeDigits(name + 4, &a) || name[7] != 't' || name[8] != 'o' || !ThreeDigits(name + 9, &b)) return false;
  if (kind != nullptr) *kind = k;
  if (first != nullptr) *first = a;
  if (second != nullptr) *second = b;
  return true;
}

bool CheckScene(bool refresh, int32_t* gates, int32_t* passes, int32_t* rails, int32_t* vistaPoints, int32_t* cameras,
                SceneNode** offendingNode) {
  SceneNode* ignored = nullptr;
  // With a local to point at, the helpers can write the offending node without testing for null.
  if (offendingNode == nullptr) offendingNode = &ignored;
  *offendingNode = nullptr;
  BusyCursor busy;
  StatusPrompt prompt(LoadText(kTextCheckingNodeList));

  HostInterface* host = GetCOREInterface();
  SceneNodeList list(host);
  if (!list.Built() || list.Count() == 0) {
    ReportError(kTextNoGatePassNodes);
    return false;
  }

  int32_t counts[kKindCount] = {};
  for (int i = 0; i < list.Count(); ++i) {
    SceneNode* node = list.Item(i);
    if (node == nullptr) continue;
    if (!ClassifyNode(host, node, refresh, counts, offendingNode)) return false;
  }
  // Written before the Gate test, so a caller gets the counts even when the scene turns out to
  // have no Gate.
  Report(gates, counts[static_cast<int>(NodeKind::Gate)]);
  Report(passes, counts[static_cast<int>(NodeKind::Pass)]);
  Report(rails, counts[static_cast<int>(NodeKind::Rail)]);
  Report(vistaPoints, counts[static_cast<int>(NodeKind::VistaPoint)]);
  Report(cameras, counts[static_cast<int>(NodeKind::Camera)]);
  if (counts[static_cast<int>(NodeKind::Gate)] == 0) {
    ReportError(kTextNoGateNodes);
    return false;
  }

  prompt.Replace(LoadText(kTextCheckingNodeNames));
  int32_t largest = 0;
  // One array serves all kinds in turn, so it takes the largest count: 3, 5, 2, 0 and 4 need 5
  // places. It is at least 1, since there is a Gate.
  for (int32_t count : counts) largest = count > largest ? count : largest;
  std::unique_ptr<SceneNode*[]> nodes(new (std::nothrow) SceneNode*[static_cast<size_t>(largest)]);
  if (!nodes) {
    ReportError(kTextCantAllocateNodeList);
    return false;
  }
  for (int k = 0; k < kKindCount; ++k) {
    int32_t collected = 0;
    for (int i = 0; i < list.Count(); ++i) {
      SceneNode* node = list.Item(i);
      if (node == nullptr || !IsOfKind(node, static_cast<NodeKind>(k))) continue;
      // Keeps the write below inside the array if more nodes match now than were counted.
      if (collected == largest) {
        ReportError(kTextNodeListCheckError);
        return false;
      }
      nodes[collected++] = node;
    }
    // A difference means that the two passes disagree about this kind, and a duplicate search over
    // such a list would prove nothing.
    if (collected != counts[k]) {
      ReportError(kTextNodeListCheckError);
      return false;
    }
    // Names are compared within one kind only, over the collected part of the array.
    if (SceneNode* duplicate = FindDuplicate(nodes.get(), collected)) {
      *offendingNode = duplicate;
      ReportError(kTextDuplicateName, duplicate->GetName());
      return false;
    }
  }
  return true;
}

bool CheckAll(unsigned messageBoxType) {
  int32_t gates = 0, passes = 0, rails = 0, vistaPoints = 0, cameras = 0;
  SceneNode* offending = nullptr;
  if (CheckScene(true, &gates, &passes, &rails, &vistaPoints, &cameras, &offending)) {
    int answer = ShowMessage(HostMainWindow(), MB_ICONINFORMATION | messageBoxType, LoadText(kTextCheckAllLog), gates,
                             passes, rails, vistaPoints, cameras);
    // No, Cancel and the other answers give false, so a caller can use the box as a question
    // whether to go on.
    return answer == IDOK || answer == IDYES || answer == IDRETRY;
  }
  HostInterface* host = GetCOREInterface();
  // Some failures concern no single node, such as a scene without Gates; the selection is then
  // left alone.
  if (offending != nullptr && host != nullptr) {
    BusyCursor busy;
    theHold.Begin();
    host->SelectNode(offending, true);
    theHold.Accept(LoadText(kTextSelectUndo));
    host->RedrawViews(host->GetTime());
  }
  return false;
}

bool RefreshRails(bool allNodes) {
  BusyCursor busy;
  StatusPrompt prompt(LoadText(kTextRefreshingRails));
  HostInterface* host = GetCOREInterface();
  SceneNodeList list(host);
  const TimeValue now = host != nullptr ? host->GetTime() : 0;
  int refreshed = 0;
  for (int i = 0; i < list.Count(); ++i) {
    SceneNode* node = list.Item(i);
    // Null entries are skipped even when all nodes are asked for.
    if (node == nullptr || (!allNodes && !node->Selected())) continue;
    // Which parameter is written back depends on the class, since the two objects have different
    // parameter blocks.
    int parameter = -1;
    Object* object = FindObjectOfClass(node, RAIL_CLASS_ID);
    if (object != nullptr) {
      parameter = kRailFromCap;
    } else if ((object = FindObjectOfClass(node, VISTA_POINT_CLASS_ID)) != nullptr) {
      parameter = kVistaFrames;
    } else {
      continue;
    }
    IParamBlock* block = object->GetParamBlock();
    if (block == nullptr) continue;
    // Writing the value back, unchanged, is what makes the host re-evaluate the object.
    int value = 0;
    block->GetValue(parameter, now, value);
    block->SetValue(parameter, now, value);
    ++refreshed;
  }
  if (refreshed == 0) {
    ReportError(kTextNoRailsOrVistaPoints);
    return false;
  }
  // One redraw after the loop covers all the refreshed objects.
  host->RedrawViews(now);
  return true;
}

}  // namespace skelvane
