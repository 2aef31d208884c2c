#include "core/fileio/own_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace rv {

Result<std::string> own_folder_in(const std::string& parent) {
    const std::string folder = fmt::format("{}/rorevivi-{}", parent, ::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno));
    // Anyone may have made the name first in a shared folder: it must be ours,
    // and a link to somewhere else is not.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return fail(fmt::format("{} is not this user's own folder", folder));
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return fail(std::strerror(errno));
    return folder;
}

Result<std::string> system_temp_folder() {
    std::error_code ec;
    if (const char* env = std::getenv("TMPDIR"); env != nullptr && *env != '\0') {
        if (std::filesystem::is_directory(env, ec)) return std::string(env);
    }
    if (std::filesystem::is_directory("/tmp", ec)) return std::string("/tmp");
    return fail("no temporary folder: TMPDIR names no folder and /tmp does not exist");
}

}  // namespace rv
