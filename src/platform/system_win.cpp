#include "src/platform/system.h"

#include <chrono>

#include <windows.h>

#include "core/fileio/win32_text.h"

namespace rv {

std::int64_t system_clock_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

Result<std::string> temp_folder() {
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
