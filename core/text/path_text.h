#pragma once
// The parts of a path and of a file name, as texts: "/" and "\\" both separate,
// on every system, since paths from files and settings may come from either.
#include <string>
#include <string_view>

namespace rv {

bool is_path_separator(char c);

// The last normal component of a path ("/" and "\\" both separate; trailing
// separators and "." ignored); empty for an empty path, a bare root or drive, or "..".
std::string file_name_of(std::string_view path);

// The stem is a file name without its last extension, the extension the text
// after its last "." (without the dot). A leading dot does not start an
// extension, and "." and ".." have none: ".hidden" and "archive." have the
// stems ".hidden" and "archive" and no extension.
std::string name_stem(std::string_view name);
std::string name_extension(std::string_view name);

}  // namespace rv
