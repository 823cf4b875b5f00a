/*
 * Carries out the script lines that work on network objects and on the panels, viewport and keys
 * around them. AddObjectLines ties keywords to handlers; a handler reads its words through the
 * ScriptContext, fails the line at the first one it cannot use, and then acts on the scene,
 * Panels() or ActiveViewport(). The panel lines share the state behind Panels(): `create-panel`
 * opens what `viewport drag` needs, and `dump byname` reports the latest select-by-name dialog
 * from there.
 */
#include "host/script/script_object_commands.h"

#include <cmath>
#include <numbers>

#include "host/hosting/plugin_module.h"
#include "host/script/dump_format.h"
#include "host/script/scene_transforms.h"
#include "host/ui/command_panel.h"
#include "host/ui/keyboard_state.h"
#include "host/ui/rollup_pages.h"
#include "host/ui/viewport.h"
#include "host/ui/window_registry.h"

namespace host::app {
namespace {

// Compared with the name's size in bytes, so a letter that takes two bytes in UTF-8 counts twice.
constexpr size_t kMaxNodeName = 255;

// The class a script names (Gate, Pass, Rail or Vista), found as a host finds a class: among the
// object classes it knows, by the class name the plug-in gives it.
std::optional<Class_ID> NetworkClass(Host& host, const std::string& word) {
  // Words outside these four are refused even if the host knows a class of that name. Vista is the
  // one whose class name differs from its word.
  if (word != "Gate" && word != "Pass" && word != "Rail" && word != "Vista") return std::nullopt;
  const std::string className = word == "Vista" ? "Vista Point" : word;
  for (ClassDesc* desc : host.Classes().All())
    if (desc->SuperClassID() == GEOMOBJECT_CLASS_ID && desc->ClassName() == className) return desc->ClassID();
  return std::nullopt;
}

// Makes the object, wraps it in a node, then names and places it. The name's length is tested
// first, so that a name that is too long leaves no object or node behind. A kind the host does not
// know and an object it could not make give the same message.
bool CreateNetworkNode(ScriptContext& context, const std::string& kind, const std::string& name,
                       const Matrix3& transform) {
  if (name.size() > kMaxNodeName) return context.Fail(NameTooLong(name));
  Host& host = context.GetHost();
  std::optional<Class_ID> id = NetworkClass(host, kind);
  Object* object = id ? host.CreateInstance(GEOMOBJECT_CLASS_ID, *id) : nullptr;
  if (!object) return context.Fail("the host made no " + kind + " object");
  Node* node = host.GetScene().Own(host.CreateObjectNode(object));
  if (!node) return context.Fail("the host made no node for \"" + name + "\"");
  node->SetName(name.c_str());
  // The transform is given as a constant of the node's track rather than as a key at some time.
  node->Track().SetConstant(transform);
  return true;
}

// Words 3 to 8 are X Y Z YAW PITCH ROLL: the first three fill the position, the others the angles
// in degrees, as TransformFromAngles takes them. The syntax asks for exactly nine words, and
// nothing is created until all six numbers have parsed.
bool CreatePlaced(ScriptContext& context, const ScriptLine& line) {
  Point3 position;
  float angles[3];
  for (size_t i = 0; i < 6; ++i) {
    std::optional<double> v = context.Number(3 + i);
    if (!v) return false;
    if (i < 3)
      position[static_cast<int>(i)] = static_cast<float>(*v);
    else
      angles[i - 3] = static_cast<float>(*v);
  }
  return CreateNetworkNode(context, line.words[1], line.words[2],
                           TransformFromAngles(position, angles[0], angles[1], angles[2]));
}

// The line gives no position, so the node gets a default Matrix3.
bool CreateLinked(ScriptContext& context, const ScriptLine& line) {
  return CreateNetworkNode(context, line.words[1], line.words[2], Matrix3());
}

// Sets one parameter at time 0. How the value is read depends on the parameter's type: 2.5 is
// refused for an Int parameter and taken for a float one.
bool SetParameter(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[1]);
  if (!node) return false;
  Object* object = node->GetObjectRef();
  IParamBlock* block = object ? object->GetParamBlock() : nullptr;
  if (!block) return context.Fail("\"" + line.words[1] + "\" has no parameters");
  std::optional<int> index = context.Int(2);
  if (!index) return false;
  // The range is checked before the block is asked for the type, so an index it does not have is
  // not passed on to it. With 3 parameters, 0 to 2 are accepted.
  if (*index < 0 || *index >= block->NumParams())
    return context.Fail("\"" + line.words[1] + "\" has no parameter " + line.words[2]);
  if (block->GetParameterType(*index) == ParamType::Int) {
    std::optional<int> value = context.Int(3);
    if (!value) return false;
    block->SetValue(*index, 0, *value);
  } else {
    std::optional<double> value = context.Number(3);
    if (!value) return false;
    block->SetValue(*index, 0, static_cast<float>(*value));
  }
  return true;
}

// With no name the line closes the open panels; with one it opens the node for modifying.
bool Modify(ScriptContext& context, const ScriptLine& line) {
  if (line.Count() == 1) {
    Panels().CloseAll();
    return true;
  }
  Node* node = context.NodeNamed(line.words[1]);
  if (!node) return false;
  if (!Panels().Modify(node)) return context.Fail("\"" + line.words[1] + "\" cannot be modified");
  return true;
}

// Has two stages of refusal: a word that is none of the four kinds, and a kind whose class the
// host does not have, for example because no loaded plug-in brought it.
bool CreatePanel(ScriptContext& context, const ScriptLine& line) {
  const std::string& kind = line.words[1];
  if (kind != "Gate" && kind != "Pass" && kind != "Rail" && kind != "Vista")
    return context.Fail("no create panel for \"" + kind + "\"");
  std::optional<Class_ID> id = NetworkClass(context.GetHost(), kind);
  if (!id) return context.Fail("the host knows no " + kind);
  if (!Panels().OpenCreatePanel(GEOMOBJECT_CLASS_ID, *id)) return context.Fail("the host knows no " + line.words[1]);
  return true;
}

// Operates a control of the open panels at once, where `answer dialog` queues a step for later.
// The syntax allows three or four words, so verb and count are tested together: `rollup press 5 x`
// is not understood. The control's number is read first, and a bad one is reported before a bad
// verb.
bool Rollup(ScriptContext& context, const ScriptLine& line) {
  const std::string& verb = line.words[1];
  std::optional<int> control = context.Int(2);
  if (!control) return false;
  DialogAction action;
  if (verb == "set" && line.Count() == 4) {
    action = SetTextAction(*control, line.words[3]);
  } else if (verb == "check" && line.Count() == 4) {
    if (line.words[3] != "0" && line.words[3] != "1") return context.Fail(CheckNotUnderstood(line.words[3]));
    action = CheckAction(*control, line.words[3] == "1");
  } else if (verb == "press" && line.Count() == 3) {
    action = PressAction(*control);
  } else {
    return context.Fail("not understood: " + line.code);
  }
  std::string why;
  // DescribeAction puts the step itself into the message, followed by the reason that Operate
  // gave.
  if (!Panels().Operate(action, &why)) return context.Fail("rollup " + DescribeAction(action) + ": " + why);
  return true;
}

// viewport camera WIDTH HEIGHT V0..V15 P0..P15 | viewport camera off
bool ViewportCamera(ScriptContext& context, const ScriptLine& line) {
  if (line.Count() == 3 && line.words[2] == "off") {
    ActiveViewport().ClearCamera();
    return true;
  }
  // Two keyword words, width and height, then two matrices of 16 numbers: 36 words, which is also
  // the most that the entry for "viewport" lets through.
  if (line.Count() != 4 + 32) return context.Fail("not understood: " + line.code);
  ViewCamera camera;
  // The height is read after the width has parsed, so the message names the first bad word.
  std::optional<int> width = context.Int(2), height;
  if (width) height = context.Int(3);
  if (!height) return false;
  camera.width = *width;
  camera.height = *height;
  // Words 4 to 19 fill the view matrix and 20 to 35 the projection, in the order written: word 20,
  // at i = 16, is projection[0].
  for (size_t i = 0; i < 32; ++i) {
    std::optional<double> v = context.Number(4 + i);
    if (!v) return false;
    (i < 16 ? camera.view[i] : camera.projection[i - 16]) = *v;
  }
  // The camera is handed over after all its numbers have parsed, so a bad word leaves the
  // viewport's camera as it was.
  std::string why;
  if (!ActiveViewport().SetCamera(camera, &why)) return context.Fail("viewport camera: " + why);
  return true;
}

// The forms share one entry of 2 to 36 words, so the count is checked again for the form at hand.
bool Viewport(ScriptContext& context, const ScriptLine& line) {
  if (line.words[1] == "camera") return ViewportCamera(context, line);
  if (line.words[1] == "plane") {
    if (line.Count() != 3) return context.Fail("not understood: " + line.code);
    std::optional<double> z = context.Number(2);
    if (!z) return false;
    ActiveViewport().SetPlaneHeight(static_cast<float>(*z));
    return true;
  }
  if (line.words[1] == "scale") {
    if (line.Count() != 3) return context.Fail("not understood: " + line.code);
    std::optional<double> k = context.Number(2);
    if (!k) return false;
    // Written as "not above 0" so that a NaN, for which comparisons are false, is refused along
    // with 0 and negative numbers.
    if (!(*k > 0))
      return context.Fail("the viewport scale " + line.words[2] + " is not allowed: it is above 0 world units a pixel");
    ActiveViewport().SetUnitsPerPixel(static_cast<float>(*k));
    return true;
  }
  if (line.words[1] != "drag") return context.Fail("not understood: " + line.code);
  // Tested before the coordinates are read: a drag without an open create panel is reported as
  // that, even if its numbers are wrong too.
  if (!Panels().PendingObject()) return context.Fail("no create panel is open");
  // `viewport drag` alone leaves the drag to the operator; with six or seven words the line brings
  // its own.
  if (line.Count() == 2) {
    Panels().MouseCreateFromOperator();
    return true;
  }
  if (line.Count() != 6 && line.Count() != 7) return context.Fail("not understood: " + line.code);
  std::optional<DragAnswer> drag = context.Drag(2);
  if (!drag) return false;
  Panels().MouseCreate(*drag);
  return true;
}

// States both keys anew: after `keys ctrl`, the line `keys shift` leaves shift down and ctrl up.
// "none" is accepted as the single word after the keyword, so `keys none ctrl` fails. The keys are
// set once the whole line is understood.
bool Keys(ScriptContext& context, const ScriptLine& line) {
  bool control = false, shift = false;
  for (size_t i = 1; i < line.Count(); ++i) {
    const std::string& key = line.words[i];
    if (key == "ctrl")
      control = true;
    else if (key == "shift")
      shift = true;
    else if (key != "none" || line.Count() != 2)
      return context.Fail("not understood: " + line.code);
  }
  SetModifierKeys(control, shift);
  return true;
}

// The script gives degrees and the panels take radians: 90 becomes about 1.5708. 0 turns the snap
// off.
bool SnapAngle(ScriptContext& context, const ScriptLine& line) {
  std::optional<double> degrees = context.Number(2);
  if (!degrees) return false;
  if (*degrees < 0)
    return context.Fail("the angle snap " + line.words[2] + " is below 0: it is 0 (off) or more degrees");
  Panels().SetAngleSnap(static_cast<float>(*degrees * std::numbers::pi / 180));
  return true;
}

// Prints the counts of vertices and faces, then the bounding box. The mesh is taken at the host's
// current time, unlike `dump node`, whose parameters and transform are those of time 0.
bool DumpMesh(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[2]);
  if (!node) return false;
  Object* object = node->GetObjectRef();
  const Mesh* mesh = object ? object->GetRenderMesh(context.GetHost().GetTime(), node) : nullptr;
  if (!mesh) return context.Fail("\"" + line.words[2] + "\" has no mesh");
  context.Print("mesh " + std::to_string(mesh->getNumVerts()) + " " + std::to_string(mesh->getNumFaces()));
  Box3 box = mesh->getBoundingBox();
  // A mesh without vertices may have an empty box, whose corners mean nothing; it is shown as a
  // box from one default point to the same point.
  if (box.IsEmpty()) box = Box3(Point3(), Point3());
  std::string text = "box";
  // The least corner comes first, then the greatest, x y z in both.
  for (const Point3& p : {box.pmin, box.pmax})
    for (int i = 0; i < 3; ++i) text += " " + FormatFloat(p[i]);
  context.Print(text);
  return true;
}

// Shows a control as its page holds it: 1 or 0 for a check box or radio button, the text for other
// kinds.
bool DumpRollup(ScriptContext& context, const ScriptLine&) {
  std::optional<int> control = context.Int(2);
  if (!control) return false;
  WindowHandle page = RollupPageWithControl(*control);
  // The control is looked up once a page is found; no such page and a control that cannot be
  // described end in the same message.
  std::optional<ControlInfo> info = page ? DescribeControl(GetDlgItem(page, *control)) : std::nullopt;
  if (!info) return context.Fail("no open rollup has control " + std::to_string(*control));
  std::string text = "rollup " + std::to_string(*control);
  if (info->kind == ControlKind::CheckBox || info->kind == ControlKind::RadioButton)
    text += info->checked ? " 1" : " 0";
  else
    text += " " + info->text;
  context.Print(text);
  return true;
}

// A node name as a script writes it: in double quotes when it holds a blank.
std::string AsWord(const std::string& name) {
  // An empty name is quoted as well, so that it still shows as a word in the list.
  return name.find(' ') == std::string::npos && !name.empty() ? name : "\"" + name + "\"";
}

// Prints five lines in a fixed order: title, button, the names offered, those highlighted, and the
// outcome. An empty list still prints its heading. It fails when no such dialog has been shown.
bool DumpByName(ScriptContext& context, const ScriptLine&) {
  const auto& last = Panels().LastSelectByName();
  if (!last) return context.Fail("no select-by-name dialog was shown");
  context.Print("byname title " + last->shown.title);
  context.Print("byname button " + last->shown.buttonText + (last->shown.singleSelection ? " single" : " multiple"));
  std::string offered = "byname offered";
  for (const std::string& name : last->shown.names) offered += " " + AsWord(name);
  context.Print(offered);
  std::string highlighted = "byname highlighted";
  for (const std::string& name : last->shown.highlighted) highlighted += " " + AsWord(name);
  context.Print(highlighted);
  // An empty `chosen` means the dialog was cancelled, which is different from choosing a node
  // whose name is empty, printed as "".
  context.Print(last->chosen ? "byname chose " + AsWord(*last->chosen) : std::string("byname cancelled"));
  return true;
}

bool Redraw(ScriptContext& context, const ScriptLine&) {
  Host& host = context.GetHost();
  host.RedrawViews(host.GetTime());
  return true;
}

// The links and state of the plug-in's objects, which no parameter block shows, as the module tells them.
void DumpLinksAndState(ScriptContext& context, Node& node) {
  // Without a module there is nothing to ask, and `dump node` goes on without these lines.
  if (const PluginModule* plugin = context.Plugin())
    plugin->DumpObject(node.GetObjectRef(), [&context](const std::string& line) { context.Print(line); });
}

}  // namespace

// The word limits count the keyword: `create Gate` has two words, a name and six numbers, hence 9.
// A handler reads its required words by index without testing, so a lower minimum here would let
// it read past the end of the line.
void AddObjectLines(ScriptLanguage& language) {
  language.Add("create Gate", {"create Gate NAME X Y Z YAW PITCH ROLL", 9, 9}, CreatePlaced);
  language.Add("create Pass", {"create Pass NAME X Y Z YAW PITCH ROLL", 9, 9}, CreatePlaced);
  language.Add("create Rail", {"create Rail NAME", 3, 3}, CreateLinked);
  language.Add("create Vista", {"create Vista NAME", 3, 3}, CreateLinked);
  language.Add("set", {"set NAME INDEX VALUE", 4, 4}, SetParameter);
  language.Add("modify", {"modify [NAME]", 1, 2}, Modify);
  language.Add("create-panel", {"create-panel Gate|Pass|Rail|Vista", 2, 2}, CreatePanel);
  language.Add("rollup", {"rollup set|check|press CONTROL [VALUE]", 3, 4}, Rollup);
  // Registered under one word, so that the handler itself tells drag, scale, plane and camera
  // apart.
  language.Add("viewport",
               {"viewport drag [X0 Y0 X1 Y1 [shift]] | viewport scale K | viewport plane Z | "
                "viewport camera off|WIDTH HEIGHT V0..V15 P0..P15",
                2, 36},
               Viewport);
  language.Add("keys", {"keys none|ctrl|shift|ctrl shift", 2, 3}, Keys);
  language.Add("snap angle", {"snap angle DEGREES", 3, 3}, SnapAngle);
  language.Add("dump mesh", {"dump mesh NAME", 3, 3}, DumpMesh);
  language.Add("dump rollup", {"dump rollup CONTROL", 3, 3}, DumpRollup);
  language.Add("dump byname", {"dump byname", 2, 2}, DumpByName);
  language.Add("redraw", {"redraw", 1, 1}, Redraw);
  // Runs within `dump node`, after the parameters and before the transform.
  language.AddNodeDump(DumpLinksAndState);
}

}  // namespace host::app
