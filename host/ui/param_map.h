// The host's parameter maps: a rollup page whose spinners, check boxes and radio buttons show and edit
// the entries of a parameter block or a parameter array.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/sdk/param_map.h"

namespace host {

// A spinner of a parameter map's page as a front end draws it: the edit it steps and its range.
struct SpinnerRange {
  int editId = 0;
  float minimum = 0, maximum = 0, step = 0;  // minimum >= maximum: no range
  bool integer = false;
};
// The spinner that the control (the spinner or its edit) of that page belongs to; nothing for a control
// that is no parameter map's spinner.
std::optional<SpinnerRange> SpinnerRangeOf(WindowHandle page, int control);

class ParamMap final : public IParamMap {
 public:
  // Shows the page (titled as given) in the command panel; Valid() is false when the module has no
  // such template.
  ParamMap(const ParamUIDesc* descs, int count, IParamBlock* block, IParamArray* array, ModuleHandle module,
           int templateId, const char* title);
  ~ParamMap() override;
  ParamMap(const ParamMap&) = delete;
  ParamMap& operator=(const ParamMap&) = delete;

  bool Valid() const { return page_ != nullptr; }
  std::optional<SpinnerRange> Spinner(int control) const;

  void SetParamBlock(IParamBlock* block) override;
  void SetParamArray(IParamArray* array) override;
  void SetUserDlgProc(ParamMapUserDlgProc* proc) override;
  ParamMapUserDlgProc* GetUserDlgProc() override { return user_; }
  void Invalidate() override;
  WindowHandle GetHWnd() override { return page_; }
  WindowHandle GetPage() const { return page_; }

 private:
  intptr_t PageProc(WindowHandle page, unsigned message, uintptr_t wParam, intptr_t lParam);
  // A control of the page changed: the parameter it is bound to takes the control's value.
  void ControlChanged(int control, unsigned notification);
  void ShowValue(const ParamUIDesc& desc);
  bool ReadFloat(const ParamUIDesc& desc, float& value);
  bool ReadInt(const ParamUIDesc& desc, int& value);
  bool WriteNumber(const ParamUIDesc& desc, double value);
  bool IsIntEntry(const ParamUIDesc& desc) const;

  std::vector<ParamUIDesc> descs_;
  IParamBlock* block_ = nullptr;
  IParamArray* array_ = nullptr;
  ParamMapUserDlgProc* user_ = nullptr;
  WindowHandle page_ = nullptr;
  bool showing_ = false;  // while the controls are filled from the values
};

}  // namespace host
