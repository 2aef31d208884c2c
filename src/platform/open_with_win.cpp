#include "src/platform/open_with.h"

#include <filesystem>
#include <utility>

#include <fmt/format.h>
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "core/fileio/utf8_path.h"
#include "core/fileio/win32_text.h"

namespace rv {

DefaultAppOpener::~DefaultAppOpener() = default;

// The shell's "open" verb gets the path as the file to open: no command
// interpreter reads it, so "&" or "^" in a file name stay part of the name.
Status DefaultAppOpener::open(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(utf8_path(path), ec);
    const std::wstring target = ec ? win32::to_wide(path) : absolute.wstring();
    // Some shell extensions that open files need COM on the calling thread.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const HINSTANCE started = ::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) ::CoUninitialize();
    // The shell tells at once: a value above 32 is success.
    const INT_PTR code = reinterpret_cast<INT_PTR>(started);
    if (code <= 32) return fail(shell_open_failure(static_cast<long>(code)));
    ended_.push_back({path, {}});  // done: the shell has handed it on
    return {};
}

// The shell starts the application; no child of this process is left to
// collect, and every open has ended by the time it returned.
std::vector<OpenEnded> DefaultAppOpener::reap() { return std::exchange(ended_, {}); }

std::string shell_open_failure(long code) {
    const char* why = "the shell could not open it";
    switch (code) {
        case 0:
        case SE_ERR_OOM:
            why = "the system is out of memory or resources";
            break;
        case SE_ERR_FNF:
            why = "the file was not found";
            break;
        case SE_ERR_PNF:
            why = "the folder was not found";
            break;
        case SE_ERR_ACCESSDENIED:
            why = "access is denied";
            break;
        case ERROR_BAD_FORMAT:
            why = "the program set to open it is not a valid Windows program";
            break;
        case SE_ERR_SHARE:
            why = "another program holds it";
            break;
        case SE_ERR_ASSOCINCOMPLETE:
        case SE_ERR_NOASSOC:
            why = "no program is set to open this kind of file";
            break;
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDEBUSY:
            why = "the program set to open it did not answer";
            break;
        case SE_ERR_DLLNOTFOUND:
            why = "a library the program needs was not found";
            break;
        default:
            break;
    }
    return fmt::format("{} (ShellExecuteW {})", why, code);
}

}  // namespace rv
