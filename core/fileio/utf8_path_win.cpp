/*
 * Converts between UTF-8 texts and Windows paths, whose native form is UTF-16, through win32_text.
 */
#include "core/fileio/utf8_path.h"

#include "core/fileio/win32_text.h"

namespace rv {

std::filesystem::path utf8_path(std::string_view utf8) { return std::filesystem::path(win32::to_wide(utf8)); }

std::string utf8_text(const std::filesystem::path& path) { return win32::to_utf8(path.native()); }

}  // namespace rv
