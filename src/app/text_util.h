#pragma once
// Text helpers of the application: trimming and the parts of a file name.
#include <string>
#include <string_view>

namespace rv {

// The text without white space at both ends (ASCII and Unicode spaces).
std::string_view trim_blanks(std::string_view text);

// Parts of a file name as the save and duplicate names use them: the stem is the
// name without its last extension (a leading dot does not start an extension);
// the extension is without its dot, empty when there is none.
std::string name_stem(std::string_view name);
std::string name_extension(std::string_view name);

}  // namespace rv
