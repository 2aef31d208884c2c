/*
 * Splits names by the rules of std::filesystem::path and leaves trimming to the shared white-space
 * helper.
 */
#include "src/app/text_util.h"

#include <filesystem>

#include "core/datetime/datetime.h"

namespace rv {

std::string_view trim_blanks(std::string_view text) { return trim_white_space(text); }

std::string name_stem(std::string_view name) {
    return std::filesystem::path(std::string(name)).stem().string();
}

std::string name_extension(std::string_view name) {
    std::string ext = std::filesystem::path(std::string(name)).extension().string();
    // extension() keeps the dot, so ".gz" from "a.tar.gz" becomes "gz".
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    return ext;
}

}  // namespace rv
