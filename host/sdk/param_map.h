// Parameter maps: a rollup page made from a dialog template whose controls show and edit the entries of a
// parameter block or of a parameter array.
#pragma once

#include <cstdint>
#include <vector>

#include "param_block.h"
#include "resources.h"
#include "values.h"
#include "window.h"

class IObjParam;

// What a parameter measures; spinners of world distances scale with the scene.
struct ParamDimension {
  const char* name;
};
inline ParamDimension worldDimension{"world"};
inline ParamDimension plainDimension{"plain"};
inline ParamDimension* const stdWorldDim = &worldDimension;
inline ParamDimension* const defaultDim = &plainDimension;

// A set of values addressed by index, as a parameter map reads and writes them.
class IParamArray {
 public:
  virtual ~IParamArray() = default;
  // What a map writes when a control changes; false when the array has no such value.
  virtual bool SetValue(int index, TimeValue t, float value) = 0;
  virtual bool SetValue(int index, TimeValue t, int value) = 0;
  virtual bool SetValue(int index, TimeValue t, const Point3& value) = 0;
  // What a map shows; false when the array has no such value.
  virtual bool GetValue(int index, TimeValue t, float& value, Interval& valid) = 0;
  virtual bool GetValue(int index, TimeValue t, int& value, Interval& valid) = 0;
  virtual bool GetValue(int index, TimeValue t, Point3& value, Interval& valid) = 0;
};

// EDITTYPE_UNIVERSE: a world distance.
enum EditSpinnerType { EDITTYPE_FLOAT, EDITTYPE_INT, EDITTYPE_UNIVERSE };
// The step of a spinner that scales with its value.
constexpr float SPIN_AUTOSCALE = -1.0f;
enum class ParamControlKind { Spinner, PointSpinners, CheckBox, RadioButtons };

// One parameter bound to its controls.
struct ParamUIDesc {
  int index = 0;
  ParamControlKind kind = ParamControlKind::Spinner;
  EditSpinnerType editType = EDITTYPE_FLOAT;
  int editIds[3] = {0, 0, 0};  // one edit for a spinner, three (x, y, z) for point spinners
  int spinnerIds[3] = {0, 0, 0};
  float minimum = 0, maximum = 0, step = 0;
  ParamDimension* dimension = defaultDim;
  int controlId = 0;          // the check box
  std::vector<int> radioIds;  // the radio buttons, and the value each stands for
  std::vector<int> radioValues;

  // A spinner with its edit.
  ParamUIDesc(int paramIndex, EditSpinnerType type, int editId, int spinnerId, float min, float max, float stepSize,
              ParamDimension* dim = defaultDim)
      : index(paramIndex),
        kind(ParamControlKind::Spinner),
        editType(type),
        editIds{editId, 0, 0},
        spinnerIds{spinnerId, 0, 0},
        minimum(min),
        maximum(max),
        step(stepSize),
        dimension(dim) {}
  // Three spinners for a point value.
  ParamUIDesc(int paramIndex, EditSpinnerType type, int editX, int spinnerX, int editY, int spinnerY, int editZ,
              int spinnerZ, float min, float max, float stepSize, ParamDimension* dim = defaultDim)
      : index(paramIndex),
        kind(ParamControlKind::PointSpinners),
        editType(type),
        editIds{editX, editY, editZ},
        spinnerIds{spinnerX, spinnerY, spinnerZ},
        minimum(min),
        maximum(max),
        step(stepSize),
        dimension(dim) {}
  // A check box: the parameter is 1 when ticked, 0 when not.
  static ParamUIDesc CheckBox(int paramIndex, int checkId) {
    ParamUIDesc d(paramIndex, EDITTYPE_INT, 0, 0, 0, 1, 1);
    d.kind = ParamControlKind::CheckBox;
    d.controlId = checkId;
    return d;
  }
  // Radio buttons: the parameter holds the value of the checked button.
  static ParamUIDesc RadioButtons(int paramIndex, std::vector<int> ids, std::vector<int> values) {
    ParamUIDesc d(paramIndex, EDITTYPE_INT, 0, 0, 0, 0, 0);
    d.kind = ParamControlKind::RadioButtons;
    d.radioIds = std::move(ids);
    d.radioValues = std::move(values);
    return d;
  }
};

class IParamMap;

// The owner's own handling of a map's page: initialisation and the commands of its other controls.
class ParamMapUserDlgProc {
 public:
  virtual ~ParamMapUserDlgProc() = default;
  // Returns nonzero when handled.
  virtual intptr_t DlgProc(TimeValue t, IParamMap* map, WindowHandle page, unsigned message, uintptr_t wParam,
                           intptr_t lParam) = 0;
  // The map calls this when it lets go of the procedure (replaced or destroyed).
  virtual void DeleteThis() = 0;
};

class IParamMap {
 public:
  virtual ~IParamMap() = default;
  // The same page now edits another block or array.
  virtual void SetParamBlock(IParamBlock* block) = 0;
  virtual void SetParamArray(IParamArray* array) = 0;
  // Takes the procedure over, letting go of the one before; the procedure gets the page's initialisation.
  virtual void SetUserDlgProc(ParamMapUserDlgProc* proc) = 0;
  // The procedure the map holds, or null.
  virtual ParamMapUserDlgProc* GetUserDlgProc() = 0;
  // The controls show the current values again.
  virtual void Invalidate() = 0;
  // The rollup page the map shows.
  virtual WindowHandle GetHWnd() = 0;
};

// Rollup page for the object whose rollups the host has open; null when the module has no such template.
IParamMap* CreateCPParamMap(const ParamUIDesc* descs, int count, IParamBlock* block, IObjParam* ip, ModuleHandle module,
                            int templateId, const char* title, int flags);
IParamMap* CreateCPParamMap(const ParamUIDesc* descs, int count, IParamArray* array, IObjParam* ip, ModuleHandle module,
                            int templateId, const char* title, int flags);
void DestroyCPParamMap(IParamMap* map);
