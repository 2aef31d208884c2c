#include "core/fileio/same_file.h"

#include <optional>

#include <windows.h>

#include "core/fileio/win32_text.h"

namespace rv {

namespace {

struct FileIdentity {
    DWORD volume;
    DWORD index_high;
    DWORD index_low;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of what a path names, links followed; none when it cannot be
// opened. A handle for no access reads it without locking the file.
std::optional<FileIdentity> identity_of(const std::string& path) {
    const std::wstring wide = win32::to_wide(path);
    const HANDLE h = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    if (!ok) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The absolute path with one separator, for a comparison in any letter case.
std::wstring comparable(const std::string& path) {
    std::wstring wide = win32::to_wide(absolute_path(path));
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    return wide;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    const auto ia = identity_of(a);
    const auto ib = identity_of(b);
    if (ia && ib) return *ia == *ib;
    const std::wstring wa = comparable(a);
    const std::wstring wb = comparable(b);
    return ::CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()),
                                  TRUE) == CSTR_EQUAL;
}

}  // namespace rv
