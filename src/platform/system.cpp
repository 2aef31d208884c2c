/*
 * Reads the wall clock as whole Unix seconds and forwards the temporary folder lookup, failures
 * included.
 */
#include "src/platform/system.h"

#include <chrono>

#include "core/fileio/own_folder.h"

namespace rv {

std::int64_t system_clock_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

Result<std::string> temp_folder() { return system_temp_folder(); }

}  // namespace rv
