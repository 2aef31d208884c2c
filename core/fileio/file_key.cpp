#include "core/fileio/file_info.h"
#include "core/fileio/same_file.h"

namespace rv {

std::string file_key(const std::string& path) {
    if (auto stamp = file_stamp(path)) return "file " + stamp->identity;
    return "path " + absolute_path(path);
}

}  // namespace rv
