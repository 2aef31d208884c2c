#include <sys/stat.h>

#include <fmt/format.h>

#include "core/fileio/same_file.h"

namespace rv {

std::string file_key(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return fmt::format("file {}:{}", st.st_dev, st.st_ino);
    return "path " + absolute_path(path);
}

}  // namespace rv
