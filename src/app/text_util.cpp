#include "src/app/text_util.h"

#include <filesystem>

namespace rv {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string path_file_name(std::string_view path) {
    return std::filesystem::path(std::string(path)).filename().string();
}

std::string name_stem(std::string_view name) {
    return std::filesystem::path(std::string(name)).stem().string();
}

std::string name_extension(std::string_view name) {
    std::string ext = std::filesystem::path(std::string(name)).extension().string();
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    return ext;
}

}  // namespace rv
