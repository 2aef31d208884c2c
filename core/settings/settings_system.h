#pragma once
// Where the settings live when the environment does not say: the part of the
// location rule that differs between Windows and Linux.
#include <filesystem>

#include "core/settings/settings.h"

namespace rv {

// The folder the settings folders lie in when APPDATA is not set or empty.
std::filesystem::path settings_base_without_appdata(const SystemEnv& env);

}  // namespace rv
