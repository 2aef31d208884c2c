#include "core/fileio/same_file.h"

#include <filesystem>

#include "core/fileio/utf8_path.h"

namespace rv {

bool same_file(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && file_key(a) == file_key(b);
}

std::string absolute_path(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(utf8_path(path), ec);
    if (ec) return path;
    p = p.lexically_normal();
    // "/a/b/" normalises to "/a/b/" with an empty last name: the folder is "/a/b".
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return utf8_text(p);
}

}  // namespace rv
