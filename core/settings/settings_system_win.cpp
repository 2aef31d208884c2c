#include "core/settings/settings_system.h"

#include <system_error>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "core/fileio/win32_text.h"

namespace rv {

namespace fs = std::filesystem;

namespace {

// The variable from the process's own environment block, which is what
// SetEnvironmentVariableW changes and what child processes inherit; the C
// runtime's getenv would give it in the ANSI code page.
std::optional<std::string> variable(const std::string& name) {
    const std::wstring wide_name = win32::to_wide(name);
    std::wstring value(64, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD n = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();  // set and empty
        }
        if (n < value.size()) {
            value.resize(n);
            return win32::to_utf8_strict(value);
        }
        value.resize(n);  // n counts the terminating zero here
    }
}

std::optional<fs::path> executable() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::nullopt;
        if (n < buffer.size()) {
            buffer.resize(n);
            return fs::path(buffer);
        }
        buffer.resize(buffer.size() * 2);  // cut short: try a larger buffer
    }
}

std::optional<fs::path> known_folder(REFKNOWNFOLDERID id) {
    wchar_t* folder = nullptr;
    std::optional<fs::path> result;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder))) result = fs::path(folder);
    ::CoTaskMemFree(folder);
    return result;
}

std::optional<fs::path> roaming_app_data() { return known_folder(FOLDERID_RoamingAppData); }

// The user's profile folder, as the system keeps it for the account.
std::optional<fs::path> user_profile() { return known_folder(FOLDERID_Profile); }

}  // namespace

const SystemEnv& process_env() {
    static const SystemEnv env{
        variable,
        executable,
        []() -> std::optional<fs::path> {
            std::error_code ec;
            fs::path p = fs::current_path(ec);
            if (ec) return std::nullopt;
            return p;
        },
        roaming_app_data,
        user_profile,
    };
    return env;
}

// The home folder's AppData\Roaming when the environment names a home folder;
// without one the system's roaming folder, so that the file does not land
// below whatever folder is current.
fs::path settings_base_without_appdata(const SystemEnv& env) {
    if (env.var("HOME") || env.var("USERPROFILE")) return home_dir(env) / "AppData" / "Roaming";
    if (auto known = env.roaming_app_data()) return *known;
    return home_dir(env) / "AppData" / "Roaming";
}

}  // namespace rv
