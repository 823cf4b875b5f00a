#include "plugin/settings/settings.h"

Settings theSettings;
