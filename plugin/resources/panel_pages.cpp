// The two utility panel pages; every button is a picture button that reports its clicks.
#include "plugin/resources/control_ids.h"
#include "plugin/resources/dialog_builder.h"
#include "plugin/resources/resource_parts.h"

namespace skelvane {

using namespace resources;

// Fills the caller's map with the templates of the two panel pages, stored under their dialog ids.
// Dialog() builds a template from an id, a title and a flat list of controls. The map assignment
// replaces an entry already stored under that id and leaves other ids as they are, so a second
// call adds no further entries.
void AddPanelPages(std::map<int, DialogTemplate>& dialogs) {
  // Several buttons share a picture: kBitmapCreate is on three of them, kBitmapEdit and
  // kBitmapSelectLinked on two each, so code that handles a click has to go by the control id.
  // Groups are plain list entries without nesting; Rails and V.P.'s follow the wider heading by
  // order alone.
  dialogs[kDialogModelingPage] =
      Dialog(kDialogModelingPage, "Skelvane Modeling", 108, 134,
             {
                 Picture(modeling_page_controls::kRefreshAndCreateAllCamerasButton, kBitmapRefresh),
                 Picture(modeling_page_controls::kCheckAllButton, kBitmapCheckAll),
                 Picture(modeling_page_controls::kSaveTextButton, kBitmapSaveText),
                 Picture(modeling_page_controls::kLoadTextButton, kBitmapLoadText),
                 Picture(modeling_page_controls::kAboutButton, kBitmapAbout),
                 Picture(modeling_page_controls::kSettingsButton, kBitmapSettings),
                 Group("Gate and Pass objects"),
                 Picture(modeling_page_controls::kNewGatePassButton, kBitmapCreate),
                 Picture(modeling_page_controls::kAssignTaggedFieldsButton, kBitmapEdit),
                 Picture(modeling_page_controls::kSelectLinkedGatesPassesButton, kBitmapSelectLinked),
                 Picture(modeling_page_controls::kSetSpeedButton, kBitmapSetSpeed),
                 Group("Rails and Vista Points"),
                 Group("Rails"),
                 Picture(modeling_page_controls::kCreateRailButton, kBitmapCreate),
                 Picture(modeling_page_controls::kEditRailsButton, kBitmapEdit),
                 Group("V.P.'s"),
                 Picture(modeling_page_controls::kCreateVistaPointButton, kBitmapCreate),
                 Picture(modeling_page_controls::kSelectLinkedRailsButton, kBitmapSelectLinked),
                 Picture(modeling_page_controls::kRefreshSelectedButton, kBitmapRefreshRails),
                 Picture(modeling_page_controls::kCreateSelectedCamerasButton, kBitmapCreateCameras),
             });

  // The map key and the first argument of Dialog() must be the same id, here 131, or a lookup by
  // key would give a template built for another number. Settings and About take their ids from
  // rendering_page_controls, though their pictures also appear on the modeling page.
  dialogs[kDialogRenderingPage] = Dialog(kDialogRenderingPage, "Skelvane Rendering", 108, 47,
                                         {
                                             Group("Image Rendering"),
                                             Picture(rendering_page_controls::kSettingsButton, kBitmapSettings),
                                             Picture(rendering_page_controls::kPathListButton, kBitmapPathList),
                                             Picture(rendering_page_controls::kRenderButton, kBitmapRender),
                                             Picture(rendering_page_controls::kAboutButton, kBitmapAbout),
                                         });
}

}  // namespace skelvane
