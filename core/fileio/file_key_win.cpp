#include <windows.h>

#include "core/fileio/file_info.h"
#include "core/fileio/same_file.h"
#include "core/fileio/win32_text.h"

namespace rv {

// The system takes "." and ".." by name before it looks at a link, so the
// path by name is the one it opens.
std::string canonical_path(const std::string& path) { return absolute_path(path); }

std::string file_key(const std::string& path) {
    // The file's identity, read as every file function reads a path (long
    // paths under their prefix), links followed, without locking the file.
    if (auto stamp = file_stamp(path)) return "file " + stamp->identity;
    // Not there: the path in one letter case, with one separator, as the
    // file system compares names.
    std::wstring name = win32::to_wide(absolute_path(path));
    for (wchar_t& c : name) {
        if (c == L'/') c = L'\\';
    }
    if (!name.empty()) ::CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return "path " + win32::to_utf8(name);
}

}  // namespace rv
