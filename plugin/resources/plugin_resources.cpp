/*
 * Gathers the module's strings, dialogs, cursor and bitmaps into one table on the first call to
 * PluginResources() and hands out that same table afterwards. The dialog builders all fill one
 * map, so their dialog ids must stay distinct.
 */
#include "plugin/resources/plugin_resources.h"

#include "plugin/resources/resource_parts.h"

namespace skelvane {

namespace {

ResourceTable BuildResources() {
  ResourceTable table;
  AddStringTable(table.strings);
  AddRollupDialogs(table.dialogs);
  AddModalDialogs(table.dialogs);
  AddSettingsDialog(table.dialogs);
  AddPanelPages(table.dialogs);
  table.cursors = {kBusyCursor};
  // Picture controls refer to bitmaps by number, so a bitmap newly used in a dialog has to be
  // added here too.
  table.bitmaps = {kBitmapSaveText,      kBitmapLoadText,     kBitmapPick,     kBitmapAttributes,   kBitmapRefresh,
                   kBitmapCreate,        kBitmapAbout,        kBitmapEdit,     kBitmapSettings,     kBitmapSetSpeed,
                   kBitmapCreateCameras, kBitmapSelectLinked, kBitmapCheckAll, kBitmapRefreshRails, kBitmapPathList,
                   kBitmapRender,        kBitmapFolder};
  return table;
}

}  // namespace

const ResourceTable& PluginResources() {
  static const ResourceTable table = BuildResources();
  return table;
}

}  // namespace skelvane
