// The host-scene lines: time line, selection and undo, host objects, node names, colours, transforms.
#include <cmath>
#include <numbers>

#include "host/core/box_object.h"
#include "host/core/camera_object.h"
#include "host/script/scene_transforms.h"
#include "host/script/standard_language.h"

namespace host::app {
namespace {

// Words from..from+2 as a point.
std::optional<Point3> PointAt(ScriptContext& context, size_t from) {
  // Stops at the first word that is no number, and the caller gets no point at all rather than a
  // half-filled one. The callers' word counts in AddSceneLines ensure that the three words exist.
  Point3 p;
  for (int i = 0; i < 3; ++i) {
    std::optional<double> v = context.Number(from + i);
    if (!v) return std::nullopt;
    p[i] = static_cast<float>(*v);
  }
  return p;
}

// X Y Z YAW PITCH ROLL from word `from` on.
std::optional<Matrix3> PlacementAt(ScriptContext& context, size_t from) {
  std::optional<Point3> position = PointAt(context, from);
  if (!position) return std::nullopt;
  // Each angle is read only if the one before it was good. A bad word therefore leaves all later
  // ones empty, and testing the roll alone covers the three.
  std::optional<double> yaw = context.Number(from + 3), pitch, roll;
  if (yaw) pitch = context.Number(from + 4);
  if (pitch) roll = context.Number(from + 5);
  if (!roll) return std::nullopt;
  return TransformFromAngles(*position, static_cast<float>(*yaw), static_cast<float>(*pitch),
                             static_cast<float>(*roll));
}

// A new node of the scene for the object, named and placed (the placement is its pose, never a key).
bool AddNode(ScriptContext& context, Object* object, const std::string& name, const Matrix3& transform) {
  if (name.size() > 255) {
    // This function takes over the object it is given. No node holds it yet at this point, so it
    // must be deleted here, or it would be lost when the line fails.
    object->DeleteThis();
    return context.Fail(NameTooLong(name));
  }
  Host& host = context.GetHost();
  Node* node = host.GetScene().Own(host.CreateObjectNode(object));
  if (!node) return context.Fail("the host made no node for \"" + name + "\"");
  node->SetName(name.c_str());
  node->Track().SetConstant(transform);
  return true;
}

// The words are quoted through context.Line(), which RunScript sets to the current line just
// before it calls the handler. A range of a single frame, such as "range 5 5", is allowed.
bool Range(ScriptContext& context, const ScriptLine&) {
  std::optional<TimeValue> first = context.Frame(1), last;
  if (first) last = context.Frame(2);
  if (!last) return false;
  if (*last < *first)
    return context.Fail("the range " + context.Line().words[1] + " to " + context.Line().words[2] +
                        " ends before it starts: the last frame is the first or a later one");
  context.GetHost().SetAnimRange(Interval(*first, *last));
  return true;
}

bool FrameRate(ScriptContext& context, const ScriptLine&) {
  std::optional<int> rate = context.Int(1);
  if (!rate) return false;
  // The limits are checked by the host, not here: a false result is turned into the message.
  if (!context.GetHost().SetFrameRate(*rate))
    return context.Fail("the frame rate " + context.Line().words[1] +
                        " is out of range: it is 1 to 4800 frames per second");
  return true;
}

bool Time(ScriptContext& context, const ScriptLine&) {
  std::optional<TimeValue> t = context.Frame(1);
  if (!t) return false;
  context.GetHost().SetTime(*t);
  return true;
}

// Just the exact words "on" and "off" are taken, so the comparison below can treat whatever is not
// "on" as off.
bool Animate(ScriptContext& context, const ScriptLine& line) {
  if (line.words[1] != "on" && line.words[1] != "off")
    return context.Fail("animate \"" + line.words[1] + "\" is not understood: it is on or off");
  context.GetHost().SetAnimateMode(line.words[1] == "on");
  return true;
}

// The host's own selection command: one undo step, as the plug-in's selections are.
bool Select(ScriptContext& context, const ScriptLine& line) {
  // All names are looked up before anything changes. An unknown name thus fails the line with the
  // old selection intact and no undo step left open.
  std::vector<Node*> nodes;
  for (size_t i = 1; i < line.Count(); ++i) {
    Node* node = context.NodeNamed(line.words[i]);
    if (!node) return false;
    nodes.push_back(node);
  }
  Host& host = context.GetHost();
  // Clearing and selecting stand between Begin and Accept, so that one "undo" line brings back the
  // whole earlier selection. With no names the loop does nothing, and "select" alone clears the
  // selection.
  theHold.Begin();
  host.ClearNodeSelection();
  // The false tells the host not to clear the selection first; otherwise only the last node named
  // would stay selected.
  for (Node* node : nodes) host.SelectNode(node, false);
  theHold.Accept("Select");
  return true;
}

// Word 2 is the name, words 3 to 8 are the placement and word 9 is the optional size, which makes
// 10 words in all.
bool CreateBox(ScriptContext& context, const ScriptLine& line) {
  std::optional<Matrix3> placement = PlacementAt(context, 3);
  if (!placement) return false;
  double size = kDefaultBoxSize;
  if (line.Count() == 10) {
    std::optional<double> given = context.Number(9);
    if (!given) return false;
    if (*given <= 0) return context.Fail("the box size " + line.words[9] + " is too small: it is above 0");
    size = *given;
  }
  // The box is made last, after every check, so the early returns above have no object to free.
  // AddNode takes it over from here.
  return AddNode(context, new BoxObject(static_cast<float>(size)), line.words[2], *placement);
}

// The eye is words 3 to 5, the target words 6 to 8 and the optional field of view word 9, in
// degrees; without it the camera gets 45.
bool CreateCamera(ScriptContext& context, const ScriptLine& line) {
  std::optional<Point3> eye = PointAt(context, 3), target;
  if (eye) target = PointAt(context, 6);
  if (!target) return false;
  double fov = 45;
  if (line.Count() == 10) {
    std::optional<double> given = context.Number(9);
    if (!given) return false;
    if (*given <= 0 || *given >= 180)
      return context.Fail("the field of view " + line.words[9] +
                          " is out of range: it is above 0 and below 180 degrees");
    fov = *given;
  }
  Matrix3 transform;
  // A camera needs a direction, and two equal points give none. The test comes before the camera
  // object is made, so there is nothing to free on failure.
  if (!CameraLookingAt(*eye, *target, &transform)) return context.Fail("the camera's eye and target are one point");
  auto* camera = new HostCameraObject();
  // The script gives degrees and the camera takes radians: 45 becomes about 0.785.
  camera->SetFOV(0, static_cast<float>(fov * std::numbers::pi / 180));
  // The target distance is the length from eye to target: an eye at 0 0 0 and a target at 3 4 0
  // give 5.
  camera->SetTDist(0, Length(*target - *eye));
  return AddNode(context, camera, line.words[2], transform);
}

bool Delete(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[1]);
  if (!node) return false;
  context.GetHost().DeleteNode(node);
  return true;
}

bool Rename(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[1]);
  if (!node) return false;
  // The same limit of 255 bytes as for new and cloned nodes, so a rename cannot give a name that
  // "create" would refuse.
  if (line.words[2].size() > 255) return context.Fail(NameTooLong(line.words[2]));
  node->SetName(line.words[2].c_str());
  return true;
}

bool Colour(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[1]);
  if (!node) return false;
  // The three channels are collected and checked first, so a bad one leaves the node's colour as
  // it was.
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    std::optional<int> value = context.Int(2 + i);
    if (!value) return false;
    if (*value < 0 || *value > 255) return context.Fail(ColourOutOfRange(line.words[2 + i]));
    rgb[i] = *value;
  }
  node->SetWireColor(RGBColor(rgb[0], rgb[1], rgb[2]));
  return true;
}

bool Move(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[1]);
  if (!node) return false;
  std::optional<Matrix3> placement = PlacementAt(context, 2);
  if (!placement) return false;
  // Without a frame the node is moved at the host's current time. When a ninth word is given, its
  // frame replaces that time, and a bad frame leaves t empty, which fails the line before the node
  // is touched. "move Box 10 0 0 90 0 0 20" places the node at frame 20.
  std::optional<TimeValue> t = context.GetHost().GetTime();
  if (line.Count() == 9) t = context.Frame(8);
  if (!t) return false;
  node->SetNodeTM(*t, *placement);
  return true;
}

// The node's transform as twelve numbers, rows X, Y, Z and translation, keyed as `move` keys: what the
// editor's gizmo leaves, which no set of angles gives back exactly.
bool Place(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[1]);
  if (!node) return false;
  Point3 rows[4];
  for (int r = 0; r < 4; ++r) {
    // The rows start at words 2, 5, 8 and 11, so the twelve numbers end at word 13 and an optional
    // frame is word 14. The fourth row, from word 11, is the translation. The numbers are used as
    // given: nothing here makes the axes perpendicular or of unit length.
    std::optional<Point3> row = PointAt(context, 2 + 3 * r);
    if (!row) return false;
    rows[r] = *row;
  }
  std::optional<TimeValue> t = context.GetHost().GetTime();
  if (line.Count() == 15) t = context.Frame(14);
  if (!t) return false;
  node->SetNodeTM(*t, Matrix3(rows[0], rows[1], rows[2], rows[3]));
  return true;
}

// A copy of the node on a new node of that name: its object as its class clones it, its transform with
// every key, its wire colour.
bool Clone(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[1]);
  if (!node) return false;
  const std::string& name = line.words[2];
  // Checked before the object is cloned, so a name that is too long leaves no clone to free.
  if (name.size() > 255) return context.Fail(NameTooLong(name));
  Object* original = node->GetObjectRef();
  // A node may hold no object, and an object may give no clone; both end as null here and share
  // the one message.
  Object* object = original ? original->Clone() : nullptr;
  if (!object) return context.Fail("\"" + line.words[1] + "\" holds no object that can be cloned");
  Host& host = context.GetHost();
  Node* copy = host.GetScene().Own(host.CreateObjectNode(object));
  if (!copy) {
    // Without a node nobody owns the clone, so it is deleted here.
    object->DeleteThis();
    return context.Fail("the host made no node for \"" + name + "\"");
  }
  copy->SetName(name.c_str());
  copy->Track() = node->Track();
  copy->SetWireColor(node->GetWireColor());
  return true;
}

// Points a node (a camera, most often) from the eye at the target, as `create camera` places one.
bool Aim(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[1]);
  if (!node) return false;
  // The eye is words 2 to 4 and the target words 5 to 7, one word earlier than in "create camera",
  // whose command takes two words. The frame is word 8, used as in Move.
  std::optional<Point3> eye = PointAt(context, 2), target;
  if (eye) target = PointAt(context, 5);
  if (!target) return false;
  std::optional<TimeValue> t = context.GetHost().GetTime();
  if (line.Count() == 9) t = context.Frame(8);
  if (!t) return false;
  Matrix3 transform;
  if (!CameraLookingAt(*eye, *target, &transform)) return context.Fail("the eye and the target are one point");
  // Only the node's transform is set. Unlike "create camera", this line sets no target distance
  // and no field of view.
  node->SetNodeTM(*t, transform);
  return true;
}

}  // namespace

// As with the rendering lines, the counts include the command's own words, and the handlers' tests
// for an optional last word depend on them: "create box" allows 9 or 10 words, and CreateBox looks
// for a size when there are 10. Changing an entry means changing its handler too.
void AddSceneLines(ScriptLanguage& language) {
  language.Add("range", {"range FIRST LAST", 3, 3}, Range);
  language.Add("framerate", {"framerate N", 2, 2}, FrameRate);
  language.Add("time", {"time FRAME", 2, 2}, Time);
  language.Add("animate", {"animate on|off", 2, 2}, Animate);
  language.Add("select", {"select NAME ...", 1, kAnyNumberOfWords}, Select);
  // Succeeds whatever the host does, so an "undo" with no step left to undo does not stop the
  // script.
  language.Add("undo", {"undo", 1, 1}, [](ScriptContext& context, const ScriptLine&) {
    context.GetHost().UndoLastStep();
    return true;
  });
  language.Add("create box", {"create box NAME X Y Z YAW PITCH ROLL [SIZE]", 9, 10}, CreateBox);
  language.Add("create camera", {"create camera NAME EX EY EZ TX TY TZ [FOV]", 9, 10}, CreateCamera);
  language.Add("delete", {"delete NAME", 2, 2}, Delete);
  language.Add("rename", {"rename OLD NEW", 3, 3}, Rename);
  language.Add("colour", {"colour NAME R G B", 5, 5}, Colour);
  language.Add("move", {"move NAME X Y Z YAW PITCH ROLL [FRAME]", 8, 9}, Move);
  language.Add("place", {"place NAME X0 X1 X2 Y0 Y1 Y2 Z0 Z1 Z2 T0 T1 T2 [FRAME]", 14, 15}, Place);
  language.Add("clone", {"clone NAME NEW", 3, 3}, Clone);
  language.Add("aim", {"aim NAME EX EY EZ TX TY TZ [FRAME]", 8, 9}, Aim);
}

}  // namespace host::app
