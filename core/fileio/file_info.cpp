/*
 * Asks stat about a path and turns its answer into a FileInfo or a FileStamp, or errno into the
 * failure text.
 */
#include "core/fileio/file_info.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <fmt/format.h>

namespace rv {

Result<FileInfo> file_info(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
    return FileInfo{S_ISDIR(st.st_mode), static_cast<std::uint64_t>(st.st_size)};
}

Result<FileStamp> file_stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
    const std::int64_t ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    // An inode number is unique only within its device, so the identity holds both.
    return FileStamp{static_cast<std::uint64_t>(st.st_size), ns, fmt::format("{}:{}", st.st_dev, st.st_ino)};
}

}  // namespace rv
