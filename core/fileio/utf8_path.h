#pragma once
// std::filesystem paths from and to the program's UTF-8 path texts. A path
// built from a plain std::string is read in the system's narrow encoding,
// which on Windows is the ANSI code page, not UTF-8; these two say UTF-8.
#include <filesystem>
#include <string>
#include <string_view>

namespace rv {

inline std::filesystem::path utf8_path(std::string_view utf8) {
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace rv
