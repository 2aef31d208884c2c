#include "core/fileio/utf8_path.h"

namespace rv {

// Paths here are bytes; the program's texts go in and come out unchanged.
std::filesystem::path utf8_path(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

std::string utf8_text(const std::filesystem::path& path) { return path.native(); }

}  // namespace rv
