#include "plugin/settings/settings.h"

namespace skelvane {

Settings theSettings;

}  // namespace skelvane
