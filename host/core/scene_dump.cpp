/*
 * Writes the scene as text in a fixed order: time line, colour cursor, nodes in TreeOrder, then
 * the selection. Each node is followed by its pose, keys and chain of objects. Floats are printed
 * as their bit patterns, so two dumps match just when those bits do.
 */
#include "host/core/scene_dump.h"

#include <cstdio>
#include <cstring>

#include "host/core/host_interface.h"

namespace host {
namespace {

// Formats twice: the first pass measures and the second writes. The string grows by one extra byte
// for the terminator, which the last resize drops.
void Add(std::string& out, const char* format, auto... values) {
  int n = std::snprintf(nullptr, 0, format, values...);
  if (n <= 0) return;
  size_t at = out.size();
  out.resize(at + n + 1);
  std::snprintf(out.data() + at, n + 1, format, values...);
  out.resize(at + n);
}

// Hex of the bits avoids rounding and tells 0.0 (00000000) from -0.0 (80000000); 1.0 gives
// 3f800000.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

void AddMatrix(std::string& out, const Matrix3& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) Add(out, " %08x", Bits(m.GetRow(r)[c]));
  out += '\n';
}

// Follows the objects beneath by recursion, indenting two more spaces per layer.
void AddObject(std::string& out, Object* object, int depth) {
  std::string indent(2 * depth, ' ');
  Add(out, "%sobject 0x%x (0x%x, 0x%x) %s\n", indent.c_str(), object->SuperClassID(), object->ClassID().a,
      object->ClassID().b, object->GetClassName().c_str());
  if (IParamBlock* block = object->GetParamBlock()) {
    Add(out, "%s  block version %d\n", indent.c_str(), block->Version());
    for (int i = 0; i < block->NumParams(); ++i) {
      if (block->GetParameterType(i) == ParamType::Int) {
        int v = 0;
        block->GetValue(i, 0, v);
        Add(out, "%s  param %d int %d\n", indent.c_str(), i, v);
      } else {
        float v = 0;
        block->GetValue(i, 0, v);
        Add(out, "%s  param %d float %08x\n", indent.c_str(), i, Bits(v));
      }
    }
  }
  if (Object* beneath = object->GetObjectBeneath()) AddObject(out, beneath, depth + 1);
}

}  // namespace

std::string DumpScene(Host& host) {
  Scene& scene = host.GetScene();
  const TimeLine& time = scene.Time();
  std::string out;
  Add(out, "time rate %d range %d %d now %d animate %d\n", time.frameRate, time.range.Start(), time.range.End(),
      time.currentTime, time.animateMode ? 1 : 0);
  Add(out, "colour cursor %d\n", scene.WireColourCursor());
  for (Node* node : scene.TreeOrder()) {
    int depth = 0;
    // The root is not counted, so its direct children have depth 0.
    for (Node* p = node->Parent(); p && !p->IsRootNode(); p = p->Parent()) ++depth;
    Add(out, "node depth %d colour %06x name \"%s\"\n", depth, node->GetWireColor(), node->GetName());
    out += "  pose";
    // The constant pose is printed even when there are keys, since the track holds both.
    AddMatrix(out, node->Track().Constant());
    for (const TransformTrack::Key& key : node->Track().Keys()) {
      Add(out, "  key %d", key.time);
      AddMatrix(out, key.tm);
    }
    if (Object* object = node->GetObjectRef()) AddObject(out, object, 1);
  }
  out += "selection";
  for (Node* node : scene.GetSelection().Nodes()) Add(out, " \"%s\"", node->GetName());
  out += '\n';
  return out;
}

}  // namespace host
