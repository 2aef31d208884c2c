#include "core/text/path_text.h"

namespace rv {

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The path without a Windows drive ("C:") or network share ("\\server\share") prefix.
std::string_view strip_root_prefix(std::string_view path) {
    if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') return path.substr(2);
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // Server and share name are part of the root, not file names.
        std::size_t i = 2;
        for (int part = 0; part < 2; ++part) {
            while (i < path.size() && !is_path_separator(path[i])) ++i;
            if (part == 0 && i < path.size()) ++i;
        }
        return path.substr(i);
    }
    return path;
}

// Where the extension's dot is, or npos when the name has no extension.
std::size_t extension_dot(std::string_view name) {
    if (name == "." || name == "..") return std::string_view::npos;
    const std::size_t dot = name.rfind('.');
    return dot == 0 ? std::string_view::npos : dot;
}

}  // namespace

bool is_path_separator(char c) { return c == '/' || c == '\\'; }

std::string file_name_of(std::string_view path) {
    const std::string_view rest = strip_root_prefix(path);
    std::string_view last;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || is_path_separator(rest[i])) {
            const std::string_view part = rest.substr(start, i - start);
            if (!part.empty() && part != ".") last = part;
            start = i + 1;
        }
    }
    if (last == "..") return {};
    return std::string(last);
}

std::string name_stem(std::string_view name) {
    return std::string(name.substr(0, extension_dot(name)));
}

std::string name_extension(std::string_view name) {
    const std::size_t dot = extension_dot(name);
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

}  // namespace rv
