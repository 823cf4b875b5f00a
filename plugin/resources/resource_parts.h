// The pieces from which PluginResources() is put together.
#pragma once

#include <map>
#include <string>

#include "host/sdk/resources.h"

namespace skelvane {

void AddStringTable(std::map<int, std::string>& strings);
void AddRollupDialogs(std::map<int, DialogTemplate>& dialogs);
void AddModalDialogs(std::map<int, DialogTemplate>& dialogs);
void AddSettingsDialog(std::map<int, DialogTemplate>& dialogs);
void AddPanelPages(std::map<int, DialogTemplate>& dialogs);

}  // namespace skelvane
