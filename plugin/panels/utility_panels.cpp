/*
 * Offers the two button panels to the host as utility plug-ins. The host gets a class descriptor,
 * whose Create hands out a static UtilityPanel; opening that panel adds its rollup page and
 * closing it removes the page. Clicks arrive at the page's dialog procedure, a plain function,
 * which fetches the host pointer from the static panel and passes it on with the control ID to
 * PressPanelButton.
 */
#include "plugin/panels/utility_panels.h"

#include "host/sdk/obj_param.h"
#include "host/sdk/utility_object.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/load_text.h"
#include "plugin/panels/panel_buttons.h"
#include "plugin/resources/resource_ids.h"

namespace skelvane {

namespace {

// Gives the control's ID for a button click and 0 for any other message or notification, which the
// page procedures read as no click.
int ClickedButton(unsigned message, uintptr_t wParam) {
  if (message != WM_COMMAND || CommandNotification(wParam) != BN_CLICKED) return 0;
  return CommandControl(wParam);
}

// Name, ID, template and procedure are fixed at construction, while the host and page are set only
// between BeginEditParams and EndEditParams. The name is kept as a pointer, so it must outlive the
// panel, as the string literals below do.
class UtilityPanel final : public UtilityObj {
 public:
  UtilityPanel(const char* name, Class_ID id, int pageTemplate, DialogProc proc)
      : name_(name), id_(id), pageTemplate_(pageTemplate), proc_(proc) {}

  // The host is stored before the page is added, so the page's procedure can't meet a click while
  // Host() is still null.
  void BeginEditParams(IObjParam* ip) override {
    ip_ = ip;
    page_ = ip->AddRollupPage(moduleInstance, pageTemplate_, proc_, name_, 0);
  }
  // The page handle is needed for the removal, so it is cleared only afterwards.
  void EndEditParams(IObjParam* ip) override {
    ip->DeleteRollupPage(page_);
    ip_ = nullptr;
    page_ = nullptr;
  }
  Class_ID ClassID() const override { return id_; }
  std::string GetClassName() const override { return name_; }
  IObjParam* Host() const { return ip_; }

 private:
  const char* name_;
  Class_ID id_;
  int pageTemplate_;
  DialogProc proc_;
  IObjParam* ip_ = nullptr;  // both null while the panel is closed
  WindowHandle page_ = nullptr;
};

// Holds a reference to its utility, which must therefore live at least as long as the descriptor.
class UtilityClassDesc final : public ClassDesc {
 public:
  explicit UtilityClassDesc(UtilityPanel& utility) : utility_(utility) {}
  bool IsPublic() const override { return true; }
  // Nothing is allocated, so the object stays owned by this file and the caller must not delete
  // it.
  Object* Create(bool) override { return &utility_; }
  std::string ClassName() const override { return utility_.GetClassName(); }
  SClass_ID SuperClassID() const override { return UTILITY_CLASS_ID; }
  Class_ID ClassID() const override { return utility_.ClassID(); }
  std::string Category() const override { return kUtilityCategory; }

 private:
  UtilityPanel& utility_;
};

// Declared ahead because the panels below take the procedures' addresses, while the procedures in
// turn use the panels.
intptr_t ModelingPageProc(WindowHandle, unsigned message, uintptr_t wParam, intptr_t);
intptr_t RenderingPageProc(WindowHandle, unsigned message, uintptr_t wParam, intptr_t);

// The panels are defined before the descriptors that refer to them; statics of one file are
// constructed in the order they are written.
UtilityPanel modelingUtility("Skelvane Modeling", MODELING_UTILITY_CLASS_ID, kDialogModelingPage, ModelingPageProc);
UtilityPanel renderingUtility("Skelvane Rendering", RENDERING_UTILITY_CLASS_ID, kDialogRenderingPage,
                              RenderingPageProc);
UtilityClassDesc modelingDesc(modelingUtility);
UtilityClassDesc renderingDesc(renderingUtility);

intptr_t ModelingPageProc(WindowHandle, unsigned message, uintptr_t wParam, intptr_t) {
  // A 1 for WM_INITDIALOG lets the dialog manager set the keyboard focus itself.
  if (message == WM_INITDIALOG) return 1;
  if (int id = ClickedButton(message, wParam)) PressPanelButton(Panel::Modeling, id, modelingUtility.Host());
  return 0;
}

// Looks its IDs up under Panel::Rendering, so an ID that is also used on the modeling page can't
// start a modeling command.
intptr_t RenderingPageProc(WindowHandle, unsigned message, uintptr_t wParam, intptr_t) {
  if (int id = ClickedButton(message, wParam)) PressPanelButton(Panel::Rendering, id, renderingUtility.Host());
  return 0;
}

}  // namespace

ClassDesc* ModelingUtilityClassDesc() { return &modelingDesc; }
ClassDesc* RenderingUtilityClassDesc() { return &renderingDesc; }

}  // namespace skelvane
