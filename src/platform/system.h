#pragma once
// Small operating-system services read through functions tests can replace.
#include <cstdint>
#include <functional>
#include <string>

#include "core/result.h"

namespace rv {

// Seconds since 1970 (UTC); the application holds one of these so tests can fix time.
using Clock = std::function<std::int64_t()>;
std::int64_t system_clock_seconds();

// The temporary folder: TMPDIR when it names a folder, else /tmp; fails with the
// reason when neither exists. On Windows the folder GetTempPathW names, when it exists.
Result<std::string> temp_folder();

}  // namespace rv
