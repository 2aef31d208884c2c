/*
 * Reads the wall clock as whole seconds and picks the temporary folder by trying TMPDIR first and
 * /tmp second.
 */
#include "src/platform/system.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace rv {

std::int64_t system_clock_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

Result<std::string> temp_folder() {
    std::error_code ec;
    if (const char* env = std::getenv("TMPDIR"); env != nullptr && *env != '\0') {
        // The error_code overload keeps a failed lookup from throwing, so the search can go on to
        // /tmp.
        if (std::filesystem::is_directory(env, ec)) return std::string(env);
    }
    if (std::filesystem::is_directory("/tmp", ec)) return std::string("/tmp");
    return fail("no temporary folder: TMPDIR names no folder and /tmp does not exist");
}

}  // namespace rv
