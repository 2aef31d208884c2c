#pragma once
// std::filesystem paths from and to the program's UTF-8 path texts. A path
// built from a plain std::string is read in the system's narrow encoding,
// which on Windows is the ANSI code page, not UTF-8; these two say UTF-8.
// Neither throws: bytes that are not UTF-8 become U+FFFD where the system
// needs UTF-16, and are kept as they are where it takes bytes.
#include <filesystem>
#include <string>
#include <string_view>

namespace rv {

std::filesystem::path utf8_path(std::string_view utf8);

std::string utf8_text(const std::filesystem::path& path);

}  // namespace rv
