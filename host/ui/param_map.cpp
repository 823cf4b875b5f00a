#include "host/ui/param_map.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "host/sdk/interface.h"
#include "host/ui/modal_loop.h"
#include "host/ui/rollup_pages.h"
#include "host/ui/window_registry.h"

namespace host {

namespace {

TimeValue Now() {
  HostInterface* core = GetCOREInterface();
  return core ? core->GetTime() : 0;
}

// Six significant digits: 0.1f widened to double still reads "0.1", while 1234567 reads
// "1.23457e+06".
std::string FormatNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The longest leading number of the text, 0 when there is none. A spinner holds no "nan" and nothing
// beyond what a float holds, so that every value written afterwards is one the parameter can take.
double LeadingNumber(const std::string& text) {
  double value = std::strtod(text.c_str(), nullptr);
  // Tested before the clamp, since a NaN compares false with both limits and would pass through
  // it.
  if (std::isnan(value)) return 0;
  return std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
}

std::string ControlText(WindowHandle page, int id) {
  // Zeroed, so the text is empty if the call writes nothing; at most 255 characters fit.
  char text[256] = {};
  GetDlgItemText(page, id, text, sizeof text);
  return text;
}

// The maps whose pages are open, so that a front end can ask a page for its spinners.
std::vector<const ParamMap*>& OpenMaps() {
  static std::vector<const ParamMap*> maps;
  return maps;
}

// The limits count only when the minimum is below the maximum. With 0 and 100, 150 becomes 100;
// with 0 and 0, every value passes unchanged.
double Clamp(const ParamUIDesc& desc, double value) {
  if (desc.minimum < desc.maximum) {
    if (value < desc.minimum) return desc.minimum;
    if (value > desc.maximum) return desc.maximum;
  }
  return value;
}

}  // namespace

ParamMap::ParamMap(const ParamUIDesc* descs, int count, IParamBlock* block, IParamArray* array, ModuleHandle module,
                   int templateId, const char* title)
    : descs_(descs, descs + (count > 0 ? count : 0)), block_(block), array_(array) {
  page_ = CreateDialogWindow(
      module, templateId, MainWindow(),
      [this](WindowHandle w, unsigned m, uintptr_t wp, intptr_t lp) { return PageProc(w, m, wp, lp); }, 0);
  if (!page_) return;
  if (title) SetWindowText(page_, title);
  AddRollupPageWindow(page_);
  OpenMaps().push_back(this);
}

std::optional<SpinnerRange> ParamMap::Spinner(int control) const {
  for (const ParamUIDesc& desc : descs_) {
    if (desc.kind != ParamControlKind::Spinner && desc.kind != ParamControlKind::PointSpinners) continue;
    for (int axis = 0; axis < 3; ++axis) {
      if (desc.editIds[axis] == 0 || (control != desc.editIds[axis] && control != desc.spinnerIds[axis])) continue;
      return SpinnerRange{desc.editIds[axis], desc.minimum, desc.maximum, desc.step, IsIntEntry(desc)};
    }
  }
  return std::nullopt;
}

std::optional<SpinnerRange> SpinnerRangeOf(WindowHandle page, int control) {
  for (const ParamMap* map : OpenMaps())
    if (map->GetPage() == page) return map->Spinner(control);
  return std::nullopt;
}

ParamMap::~ParamMap() {
  std::erase(OpenMaps(), this);
  if (user_) user_->DeleteThis();
  user_ = nullptr;
  if (page_) {
    RemoveRollupPageWindow(page_);
    if (IsWindow(page_)) DestroyWindow(page_);
  }
}

// The block replaces any array, so one source at most is in force after a switch. With null, reads
// fail and the controls keep what they showed.
void ParamMap::SetParamBlock(IParamBlock* block) {
  block_ = block;
  array_ = nullptr;
  Invalidate();
}

void ParamMap::SetParamArray(IParamArray* array) {
  array_ = array;
  block_ = nullptr;
  Invalidate();
}

// The map owns the procedure: it is deleted when another replaces it or the map ends. Passing the
// same one again keeps it but sends it WM_INITDIALOG once more.
void ParamMap::SetUserDlgProc(ParamMapUserDlgProc* proc) {
  if (user_ && user_ != proc) user_->DeleteThis();
  user_ = proc;
  // PageProc doesn't forward the window's own WM_INITDIALOG, so the procedure gets its
  // initialisation here.
  if (user_ && page_) user_->DlgProc(Now(), this, page_, WM_INITDIALOG, 0, 0);
}

intptr_t ParamMap::PageProc(WindowHandle page, unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_INITDIALOG) {
    // The window is made before the constructor has it; show the values once it is known.
    return 1;
  }
  // The parameter is written before the user's procedure runs, so that procedure can read the new
  // value. While showing_ is set nothing is written, but the message still reaches the procedure
  // below.
  if (message == WM_COMMAND && !showing_) {
    // The low 16 bits hold the control id, the next 16 the notification code.
    ControlChanged(static_cast<int>(wParam & 0xffff), static_cast<unsigned>(wParam >> 16));
    if (user_) return user_->DlgProc(Now(), this, page, message, wParam, lParam);
    return 0;
  }
  if (user_) return user_->DlgProc(Now(), this, page, message, wParam, lParam);
  return 0;
}

// A block can tell the type of its entry. For an array the description decides: check boxes and
// radio buttons are integers, other controls only with EDITTYPE_INT.
bool ParamMap::IsIntEntry(const ParamUIDesc& desc) const {
  if (block_) return block_->GetParameterType(desc.index) == ParamType::Int;
  return desc.kind == ParamControlKind::CheckBox || desc.kind == ParamControlKind::RadioButtons ||
         desc.editType == EDITTYPE_INT;
}

bool ParamMap::ReadFloat(const ParamUIDesc& desc, float& value) {
  // The calls need an interval to fill, but it isn't used: values are read afresh at the current
  // time.
  Interval valid = Interval::Forever();
  if (block_) return block_->GetValue(desc.index, Now(), value, &valid);
  return array_ && array_->GetValue(desc.index, Now(), value, valid);
}

bool ParamMap::ReadInt(const ParamUIDesc& desc, int& value) {
  Interval valid = Interval::Forever();
  if (block_) return block_->GetValue(desc.index, Now(), value, &valid);
  return array_ && array_->GetValue(desc.index, Now(), value, valid);
}

bool ParamMap::WriteNumber(const ParamUIDesc& desc, double value) {
  const TimeValue t = Now();
  if (IsIntEntry(desc)) {
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. The clamp must come before
    // the cast, as converting a double outside the range of int is undefined.
    double rounded = std::round(value);
    constexpr double kLowest = std::numeric_limits<int>::min(), kHighest = std::numeric_limits<int>::max();
    int v = static_cast<int>(std::clamp(rounded, kLowest, kHighest));
    if (block_) return block_->SetValue(desc.index, t, v);
    return array_ && array_->SetValue(desc.index, t, v);
  }
  if (block_) return block_->SetValue(desc.index, t, static_cast<float>(value));
  return array_ && array_->SetValue(desc.index, t, static_cast<float>(value));
}

// The first description that matches both the control and its notification takes the change; later
// ones with the same id are not reached.
void ParamMap::ControlChanged(int control, unsigned notification) {
  for (const ParamUIDesc& desc : descs_) {
    switch (desc.kind) {
      case ParamControlKind::Spinner:
        if (control == desc.editIds[0] && notification == EN_CHANGE) {
          WriteNumber(desc, Clamp(desc, LeadingNumber(ControlText(page_, control))));
          // Puts the stored value back into the field: for an integer entry limited to 0 to 100,
          // "150" turns into "100" and "2.6" into "3".
          ShowValue(desc);
          return;
        }
        break;
      case ParamControlKind::PointSpinners:
        for (int axis = 0; axis < 3; ++axis) {
          if (control != desc.editIds[axis] || notification != EN_CHANGE) continue;
          Point3 point;
          Interval valid = Interval::Forever();
          // One field holds one axis, so the whole point is read first to keep the other two.
          // Points go through an array only; without one the edit is dropped.
          if (!array_ || !array_->GetValue(desc.index, Now(), point, valid)) return;
          point[axis] = static_cast<float>(Clamp(desc, LeadingNumber(ControlText(page_, control))));
          array_->SetValue(desc.index, Now(), point);
          ShowValue(desc);
          return;
        }
        break;
      case ParamControlKind::CheckBox:
        if (control == desc.controlId && notification == BN_CLICKED) {
          WriteNumber(desc, IsDlgButtonChecked(page_, control) ? 1 : 0);
          return;
        }
        break;
      case ParamControlKind::RadioButtons:
        for (size_t i = 0; i < desc.radioIds.size(); ++i) {
          if (control != desc.radioIds[i] || notification != BN_CLICKED) continue;
          // Buttons and values are paired by index; a button without a value writes nothing.
          if (IsDlgButtonChecked(page_, control) && i < desc.radioValues.size()) WriteNumber(desc, desc.radioValues[i]);
          return;
        }
        break;
    }
  }
}

void ParamMap::ShowValue(const ParamUIDesc& desc) {
  showing_ = true;
  switch (desc.kind) {
    case ParamControlKind::Spinner:
      if (IsIntEntry(desc)) {
        int v = 0;
        if (ReadInt(desc, v)) SetDlgItemText(page_, desc.editIds[0], std::to_string(v).c_str());
      } else {
        float v = 0;
        if (ReadFloat(desc, v)) SetDlgItemText(page_, desc.editIds[0], FormatNumber(v).c_str());
      }
      break;
    case ParamControlKind::PointSpinners: {
      Point3 point;
      Interval valid = Interval::Forever();
      if (array_ && array_->GetValue(desc.index, Now(), point, valid))
        for (int axis = 0; axis < 3; ++axis)
          SetDlgItemText(page_, desc.editIds[axis], FormatNumber(point[axis]).c_str());
      break;
    }
    case ParamControlKind::CheckBox: {
      int v = 0;
      if (ReadInt(desc, v)) CheckDlgButton(page_, desc.controlId, v != 0);
      break;
    }
    case ParamControlKind::RadioButtons: {
      int v = 0;
      if (!ReadInt(desc, v)) break;
      // Sets or clears every button of the group, so a value that matches none leaves them all
      // unchecked.
      for (size_t i = 0; i < desc.radioIds.size(); ++i)
        CheckDlgButton(page_, desc.radioIds[i], i < desc.radioValues.size() && desc.radioValues[i] == v);
      break;
    }
  }
  showing_ = false;
}

void ParamMap::Invalidate() {
  if (!page_) return;
  for (const ParamUIDesc& desc : descs_) ShowValue(desc);
}

}  // namespace host

namespace {

IParamMap* MakeParamMap(const ParamUIDesc* descs, int count, IParamBlock* block, IParamArray* array,
                        ModuleHandle module, int templateId, const char* title) {
  auto* map = new host::ParamMap(descs, count, block, array, module, templateId, title);
  // A failed map is deleted here, so callers get either a usable map or null.
  if (!map->Valid()) {
    delete map;
    return nullptr;
  }
  map->Invalidate();
  return map;
}

}  // namespace

IParamMap* CreateCPParamMap(const ParamUIDesc* descs, int count, IParamBlock* block, IObjParam*, ModuleHandle module,
                            int templateId, const char* title, int) {
  return MakeParamMap(descs, count, block, nullptr, module, templateId, title);
}

IParamMap* CreateCPParamMap(const ParamUIDesc* descs, int count, IParamArray* array, IObjParam*, ModuleHandle module,
                            int templateId, const char* title, int) {
  return MakeParamMap(descs, count, nullptr, array, module, templateId, title);
}

// Takes the page down and deletes the user's procedure with the map; null is allowed.
void DestroyCPParamMap(IParamMap* map) { delete map; }
