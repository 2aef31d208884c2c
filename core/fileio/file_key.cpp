/*
 * Turns a path into its link-resolved form or into a key for comparing files, falling back to
 * absolute_path when the file system gives no answer.
 */
#include <filesystem>
#include <system_error>

#include "core/fileio/file_info.h"
#include "core/fileio/same_file.h"
#include "core/fileio/utf8_path.h"

namespace rv {

std::string canonical_path(const std::string& path) {
    namespace fs = std::filesystem;
    // Not normalised by name first: "link/.." is the link target's parent.
    std::error_code ec;
    const fs::path absolute = fs::absolute(utf8_path(path), ec);
    if (ec) return absolute_path(path);
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec) return absolute_path(path);
    return utf8_text(resolved);
}

std::string file_key(const std::string& path) {
    // The differing prefixes keep an identity key from ever equalling a path key.
    if (auto stamp = file_stamp(path)) return "file " + stamp->identity;
    return "path " + absolute_path(path);
}

}  // namespace rv
