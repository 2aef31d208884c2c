/*
 * Makes one stat call and turns its result into a FileInfo, or its errno into the message.
 */
#include "core/fileio/file_info.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace rv {

Result<FileInfo> file_info(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
    return FileInfo{S_ISDIR(st.st_mode), static_cast<std::uint64_t>(st.st_size)};
}

}  // namespace rv
