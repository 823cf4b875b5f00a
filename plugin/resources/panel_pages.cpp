// The two utility panel pages; every button is a picture button that reports its clicks.
#include "plugin/resources/dialog_builder.h"
#include "plugin/resources/resource_parts.h"

namespace skelvane {

using namespace resources;

// Each page is stored by plain assignment under its dialog id, so a template already held under
// that key is replaced. The key and the first argument of Dialog() repeat the same id and must be
// changed together.
void AddPanelPages(std::map<int, DialogTemplate>& dialogs) {
  // The controls form one flat list, and a Group entry carries only a caption, so "Rails and Vista
  // Points" can be followed directly by the narrower "Rails". A bitmap does not identify a
  // command: kBitmapCreate appears on 1000, 1003 and 1011, so a click can only be told apart by
  // its control id. The ids follow no display order.
  dialogs[kDialogModelingPage] = Dialog(kDialogModelingPage, "Skelvane Modeling", 108, 134,
                                        {
                                            Picture(1041, kBitmapRefresh),
                                            Picture(1042, kBitmapCheckAll),
                                            Picture(1037, kBitmapSaveText),
                                            Picture(1038, kBitmapLoadText),
                                            Picture(1090, kBitmapAbout),
                                            Picture(1228, kBitmapSettings),
                                            Group("Gate and Pass objects"),
                                            Picture(1000, kBitmapCreate),
                                            Picture(1002, kBitmapEdit),
                                            Picture(1008, kBitmapSelectLinked),
                                            Picture(1010, kBitmapSetSpeed),
                                            Group("Rails and Vista Points"),
                                            Group("Rails"),
                                            Picture(1003, kBitmapCreate),
                                            Picture(1004, kBitmapEdit),
                                            Group("V.P.'s"),
                                            Picture(1011, kBitmapCreate),
                                            Picture(1009, kBitmapSelectLinked),
                                            Picture(1007, kBitmapRefreshRails),
                                            Picture(1005, kBitmapCreateCameras),
                                        });

  // The settings and about pictures are shared with the modeling page but have other ids here:
  // 1223 and 1109 instead of 1228 and 1090. Code that serves both pages has to accept both sets.
  dialogs[kDialogRenderingPage] = Dialog(kDialogRenderingPage, "Skelvane Rendering", 108, 47,
                                         {
                                             Group("Image Rendering"),
                                             Picture(1223, kBitmapSettings),
                                             Picture(1111, kBitmapPathList),
                                             Picture(1113, kBitmapRender),
                                             Picture(1109, kBitmapAbout),
                                         });
}

}  // namespace skelvane
