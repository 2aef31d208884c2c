#include "core/fileio/file_info.h"

#include <windows.h>

#include <fmt/format.h>

#include "core/fileio/win32_text.h"

namespace rv {

namespace {

// What a handle opened for no access says of the file or folder at `path`:
// the metadata of what a link points to, and of folders too (backup
// semantics), read without locking anything.
Result<BY_HANDLE_FILE_INFORMATION> handle_information(const std::string& path) {
    const std::wstring wide = win32::system_path(path);
    const HANDLE h = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(win32::path_error_text(wide, ::GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    const DWORD err = ::GetLastError();
    ::CloseHandle(h);
    if (!ok) return fail(win32::error_text(err));
    return info;
}

std::uint64_t size_of(const BY_HANDLE_FILE_INFORMATION& info) {
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

}  // namespace

Result<FileInfo> file_info(const std::string& path) {
    auto info = handle_information(path);
    if (!info) return fail(info.error());
    return FileInfo{(info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, size_of(*info)};
}

Result<FileStamp> file_stamp(const std::string& path) {
    auto info = handle_information(path);
    if (!info) return fail(info.error());
    const std::uint64_t ticks = (static_cast<std::uint64_t>(info->ftLastWriteTime.dwHighDateTime) << 32) |
                                info->ftLastWriteTime.dwLowDateTime;  // 100 ns since 1601
    return FileStamp{size_of(*info), static_cast<std::int64_t>(ticks),
                     fmt::format("{:08x}:{:08x}{:08x}", info->dwVolumeSerialNumber, info->nFileIndexHigh,
                                 info->nFileIndexLow)};
}

}  // namespace rv
