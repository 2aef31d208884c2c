#pragma once
// Small text and path helpers of the application core.
#include <string>
#include <string_view>

namespace rv {

// The text without white space at both ends.
std::string_view trim_blanks(std::string_view text);

// ASCII letters folded to lower case; other bytes unchanged.
std::string ascii_lower(std::string_view text);

// File-name parts as the save and duplicate names use them: the name of a path
// is its last component; the stem is the name without its last extension (a
// leading dot does not start an extension); the extension is without its dot.
std::string path_file_name(std::string_view path);
std::string name_stem(std::string_view name);
std::string name_extension(std::string_view name);

}  // namespace rv
