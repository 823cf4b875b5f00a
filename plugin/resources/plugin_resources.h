// The plug-in module's resources: its string table, dialog templates, cursor and bitmaps.
#pragma once

#include "host/sdk/resources.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/resources/text_ids.h"

namespace skelvane {

const ResourceTable& PluginResources();

}  // namespace skelvane
