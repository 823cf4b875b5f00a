/*
 * Checks that the plug-in's folder is its module file's path cut after the last separator, with a
 * doubled separator reduced to one and an empty result for a bare file name.
 */
#include "plugin/module/start_up.h"

#include <gtest/gtest.h>

namespace {

TEST(StartUp, ThePluginFolderIsTheModuleFilesFolderWithItsSeparator) {
  const std::string longFolder = "/" + std::string(1500, 'p') + "/";
  struct Case {
    std::string path, folder;
  };
  for (const Case& c : {
           Case{"/opt/skelvane/plugins/skelvane_plugin.so", "/opt/skelvane/plugins/"},
           Case{"/skelvane_plugin.so", "/"},
           Case{"/opt/plugins//skelvane_plugin.so", "/opt/plugins/"},
           Case{longFolder + "skelvane_plugin.so", longFolder},
           Case{"skelvane_plugin.so", ""},
       })
    EXPECT_EQ(skelvane::FolderOfModuleFile(c.path), c.folder) << c.path.substr(0, 60);
}

}  // namespace
