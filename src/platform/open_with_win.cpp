#include "src/platform/open_with.h"

#include <filesystem>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "core/fileio/utf8_path.h"
#include "core/fileio/win32_text.h"

namespace rv {

DefaultAppOpener::~DefaultAppOpener() = default;

// The shell's "open" verb gets the path as the file to open: no command
// interpreter reads it, so "&" or "^" in a file name stay part of the name.
void DefaultAppOpener::open(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(utf8_path(path), ec);
    const std::wstring target = ec ? win32::to_wide(path) : absolute.wstring();
    // Some shell extensions that open files need COM on the calling thread.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) ::CoUninitialize();
}

// The shell starts the application; no child of this process is left to collect.
void DefaultAppOpener::reap() {}

}  // namespace rv
