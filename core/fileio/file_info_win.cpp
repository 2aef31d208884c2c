#include "core/fileio/file_info.h"

#include <windows.h>

#include "core/fileio/win32_text.h"

namespace rv {

Result<FileInfo> file_info(const std::string& path) {
    // A handle opened for no access reads the metadata of what a link points
    // to, and of folders too (backup semantics), without locking anything.
    const std::wstring wide = win32::system_path(path);
    const HANDLE h = ::CreateFileW(wide.c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(win32::path_error_text(wide, ::GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    const DWORD err = ::GetLastError();
    ::CloseHandle(h);
    if (!ok) return fail(win32::error_text(err));
    return FileInfo{(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                    (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow};
}

}  // namespace rv
