/*
 * Supplies the Linux lookups for variables, executable path, current folder and home folder as one
 * table of callables, where a failed lookup gives nothing and the roaming folder is always absent.
 * The settings base is worked out from the table passed in, so its result follows that table and
 * not necessarily this process.
 */
#include "core/settings/settings_system.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "core/fileio/utf8_path.h"

namespace rv {

namespace fs = std::filesystem;

namespace {

// The home folder of the password entry of the user running the program.
std::optional<fs::path> password_entry_home() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    for (;;) {
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit: the buffer doubles, 4096 to 8192 and so on, until it
        // has reached 1 MiB.
        if (error != ERANGE || buffer.size() >= (1u << 20)) break;
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') return std::nullopt;
    // pw_dir points into the local buffer, so the path must copy it before returning.
    return fs::path(found->pw_dir);
}

}  // namespace

const SystemEnv& process_env() {
    // Built once, on first use; the lookups themselves run anew at each call.
    static const SystemEnv env{
        [](const std::string& name) -> std::optional<std::string> {
            const char* v = std::getenv(name.c_str());
            if (v == nullptr) return std::nullopt;
            return std::string(v);
        },
        []() -> std::optional<fs::path> {
            std::error_code ec;
            fs::path p = fs::read_symlink("/proc/self/exe", ec);
            if (ec) return std::nullopt;
            return p;
        },
        []() -> std::optional<fs::path> {
            std::error_code ec;
            fs::path p = fs::current_path(ec);
            if (ec) return std::nullopt;
            return p;
        },
        []() -> std::optional<fs::path> { return std::nullopt; },
        password_entry_home,
    };
    return env;
}

// The XDG configuration folder when it is an absolute path (the XDG rule
// ignores a relative one), else ~/.config.
fs::path settings_base_without_appdata(const SystemEnv& env) {
    if (auto xdg = env.var("XDG_CONFIG_HOME"); xdg && utf8_path(*xdg).is_absolute()) return utf8_path(*xdg);
    return home_dir(env) / ".config";
}

}  // namespace rv
