#include "core/fileio/own_folder.h"

#include <fmt/format.h>
#include <windows.h>

#include "core/fileio/utf8_path.h"
#include "core/fileio/win32_text.h"

namespace rv {

Result<std::string> own_folder_in(const std::string& parent) {
    // The temporary folder Windows gives is the user's own; only a link in it
    // could lead elsewhere.
    const std::string folder = utf8_text(utf8_path(parent) / L"RoreVIVI");
    const std::wstring wide = win32::to_wide(folder);
    if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return fail(win32::path_error_text(wide, ::GetLastError()));
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return fail(win32::error_text(::GetLastError()));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return fail(fmt::format("{} is not this user's own folder", folder));
    return folder;
}

Result<std::string> system_temp_folder() {
    // GetTempPathW names TMP, TEMP, USERPROFILE or the Windows folder, the first
    // that is set, without asking whether it exists.
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) return fail("no temporary folder: " + win32::error_text(::GetLastError()));
    std::wstring folder(buffer, n);
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return fail("no temporary folder: " + win32::to_utf8(folder) + " does not exist");
    return win32::to_utf8(folder);
}

}  // namespace rv
