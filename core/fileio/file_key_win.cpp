#include <windows.h>

#include <fmt/format.h>

#include "core/fileio/same_file.h"
#include "core/fileio/win32_text.h"

namespace rv {

// The system takes "." and ".." by name before it looks at a link, so the
// path by name is the one it opens.
std::string canonical_path(const std::string& path) { return absolute_path(path); }

std::string file_key(const std::string& path) {
    // A handle for no access reads the file's identity, links followed,
    // without locking the file.
    const std::wstring wide = win32::to_wide(path);
    const HANDLE h = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
        ::CloseHandle(h);
        if (ok)
            return fmt::format("file {:08x}:{:08x}{:08x}", info.dwVolumeSerialNumber, info.nFileIndexHigh,
                               info.nFileIndexLow);
    }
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
