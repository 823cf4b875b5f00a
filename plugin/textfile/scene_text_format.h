// The scene text file: the world/text coordinate transform, the limits of its tokens, the fixed lines the
// writer puts around the records, and the fields of the Rail and Vista Point records in file order, with
// how each is written and the key its missing-field message shows. The writer and the reader both follow it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/sdk/values.h"

namespace skelvane {

// Per axis: world = scale × text + bias.
struct TextTransform {
  float scaleX = 1, scaleY = 1, scaleZ = 1;
  float biasX = 0, biasY = 0, biasZ = 0;
};

// Shared by the writer, the reader and the transform dialog for as long as the plug-in is loaded.
extern TextTransform theTextTransform;

// The writer divides by the scales: one below 1e-12 (0 and every negative one too) becomes 1.
float WritableScale(float scale);

// A token holds at most 1023 characters, a name at most 255.
constexpr size_t kTokenCapacity = 1024;
constexpr size_t kNameCapacity = 256;

// The writer's fixed pieces, exactly as written.
extern const char kTransformTitle[];   // ";XYZ          Scale         Bias\n;\n"
extern const char kGatePassHeader[];   // ";KW            Name ... r   g   b"
extern const char kRailHeader[];       // ";KW          Name   Gate0 ... r   g   b"
extern const char kEndLine[];          // "\nEND \n"
extern const char kInterruptFormat[];  // "\n\n %s \n\n"

// The wire colour from the three colour fields (low 8 bits of each), and back.
WireColor ColourFromFields(int32_t r, int32_t g, int32_t b);
void ColourToFields(WireColor colour, int32_t* r, int32_t* g, int32_t* b);

enum class RecordFieldKind { Name, Integer, Real };

// One field of a RAIL or VIST record after the record's own name: a link slot (Name) or a parameter of
// the object's block (index), or a colour component (index 0, 1, 2 with colour set).
struct RecordField {
  RecordFieldKind kind;
  int index;           // link slot, parameter index, or colour component
  bool colour;         // r, g or b of the wire colour
  const char* format;  // how the writer prints it, its blank included
  int missingKey;      // text of the key in the missing-field message
};

// RAIL: the gate and pass slots with the end parameters between them (up to the point where the slots
// are checked), then the rest of the parameters and the colour.
std::span<const RecordField> RailLeadFields();
std::span<const RecordField> RailTailFields();
// VIST: the two gate slots, then frames and the colour.
std::span<const RecordField> VistaLeadFields();
std::span<const RecordField> VistaTailFields();

// The writer's width of a Rail's and a Vista Point's own name.
extern const char kLinkedNameFormat[];  // "%10s "

}  // namespace skelvane
