/*
 * Holds the fixed parts of the scene text format: heading lines, colour conversion and tables that
 * describe the columns of rail and vista records. Each table row gives the kind of a value, the
 * number that selects it, a flag for colour parts, a print format and a text key. Rows stand in
 * column order, and a record's columns are split into a lead and a tail, handed out as spans.
 */
#include "plugin/textfile/scene_text_format.h"

#include "plugin/common/constants.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/network_model.h"

namespace skelvane {

TextTransform theTextTransform;

const char kTransformTitle[] = ";XYZ          Scale         Bias\n;\n";
const char kGatePassHeader[] =
    ";KW            Name          X          Y          Z      Yaw    Pitch     Roll   Speed   TensBkw  TensFrw "
    "FrPitch    Length   r   g   b";
// The titles follow the rows of kRailLead and then kRailTail, so a column added or moved there
// must change here too.
const char kRailHeader[] =
    ";KW          Name   Gate0 F0 C0   Tensn0   Gate1 F1 C1   Tensn1          Pass1          Pass2          Pass3   "
    "       Pass4          Pass5          Pass6 Tension  Sd   Radius Sg  SgValue GX FC BC FRoll FRoll_st FRoll_en "
    "FRoll_in FRollMax   r   g   b";
const char kEndLine[] = "\nEND \n";
const char kInterruptFormat[] = "\n\n %s \n\n";
const char kLinkedNameFormat[] = "%10s ";

// A scale below kZero, negative ones included, gives 1.
float WritableScale(float scale) { return scale < kZero ? 1.0f : scale; }

WireColor ColourFromFields(int32_t r, int32_t g, int32_t b) {
  return RGBColor(static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b));
}

// Red sits in the lowest byte: 0x332211 gives 0x11, 0x22 and 0x33. Bits above the lowest 24 are
// dropped.
void ColourToFields(WireColor colour, int32_t* r, int32_t* g, int32_t* b) {
  *r = static_cast<int32_t>(colour & 0xff);
  *g = static_cast<int32_t>((colour >> 8) & 0xff);
  *b = static_cast<int32_t>((colour >> 16) & 0xff);
}

namespace {

using enum RecordFieldKind;

// In Name rows the number is a name slot, 0 and 1 for the gates and 2 to 7 for the passes; in the
// other rows it selects a parameter. Widths are minimums: %7s does not cut a longer name, and the
// trailing space keeps the columns apart.
constexpr RecordField kRailLead[] = {
    {Name, 0, false, "%7s ", kTextKeyFromGate},
    {Integer, kRailFromForward, false, "%2d ", kTextKeyFromForward},
    {Integer, kRailFromCap, false, "%2d ", kTextKeyFromCap},
    {Real, kRailFromTension, false, "%8g ", kTextKeyFromTension},
    {Name, 1, false, "%7s ", kTextKeyToGate},
    {Integer, kRailToForward, false, "%2d ", kTextKeyToForward},
    {Integer, kRailToCap, false, "%2d ", kTextKeyToCap},
    {Real, kRailToTension, false, "%8g ", kTextKeyToTension},
    {Name, 2, false, "%14s ", kTextKeyPass1},
    {Name, 3, false, "%14s ", kTextKeyPass2},
    {Name, 4, false, "%14s ", kTextKeyPass3},
    {Name, 5, false, "%14s ", kTextKeyPass4},
    {Name, 6, false, "%14s ", kTextKeyPass5},
    {Name, 7, false, "%14s ", kTextKeyPass6},
};

// %8g prints six significant digits, so 1234.5678 comes out as 1234.57 with one space in front. In
// the rows flagged true, 0, 1 and 2 pick red, green and blue instead of a parameter.
constexpr RecordField kRailTail[] = {
    {Real, kRailDefaultTension, false, "%8g ", kTextKeyDefaultTension},
    {Integer, kRailSides, false, "%2d ", kTextKeySides},
    {Real, kRailRadius, false, "%8g ", kTextKeyRadius},
    {Integer, kRailSegmentationType, false, "%2d ", kTextKeySegmentationType},
    {Real, kRailSegmentationValue, false, "%8g ", kTextKeySegmentationValue},
    {Integer, kRailGravitationExcluded, false, "%2d ", kTextKeyNoGravitation},
    {Integer, kRailForwardCamera, false, "%2d ", kTextKeyForwardCamera},
    {Integer, kRailBackwardCamera, false, "%2d ", kTextKeyBackwardCamera},
    {Integer, kRailForcedRollOn, false, "%5d ", kTextKeyForcedRollOn},
    {Real, kRailForcedRollStart, false, "%8g ", kTextKeyForcedRollStart},
    {Real, kRailForcedRollEnd, false, "%8g ", kTextKeyForcedRollEnd},
    {Real, kRailForcedRollPeakAt, false, "%8g ", kTextKeyForcedRollPeakAt},
    {Real, kRailForcedRollPeakAngle, false, "%8g ", kTextKeyForcedRollPeakAngle},
    {Integer, 0, true, "%3d ", kTextKeyRecordRed},
    {Integer, 1, true, "%3d ", kTextKeyRecordGreen},
    {Integer, 2, true, "%3d ", kTextKeyRecordBlue},
};

constexpr RecordField kVistaLead[] = {
    {Name, 0, false, "%7s ", kTextKeyFromGate},
    {Name, 1, false, "%7s ", kTextKeyToGate},
};

constexpr RecordField kVistaTail[] = {
    {Integer, kVistaFrames, false, "%6d ", kTextKeyFrames},
    {Integer, 0, true, "%3d ", kTextKeyRecordRed},
    {Integer, 1, true, "%3d ", kTextKeyRecordGreen},
    {Integer, 2, true, "%3d ", kTextKeyRecordBlue},
};

}  // namespace

// The spans point at constant arrays with static lifetime, so a caller may keep them.
std::span<const RecordField> RailLeadFields() { return kRailLead; }
std::span<const RecordField> RailTailFields() { return kRailTail; }
std::span<const RecordField> VistaLeadFields() { return kVistaLead; }
std::span<const RecordField> VistaTailFields() { return kVistaTail; }

}  // namespace skelvane
