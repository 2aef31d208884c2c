/*
 * Reads the Linux environment for the settings code and picks the base folder used when APPDATA
 * gives none. A single table of callbacks, built on first use and shared from then on, answers for
 * variables, the executable and the current folder. A query that fails gives an empty optional
 * instead of throwing, which lets a caller move on to its next choice.
 */
#include "core/settings/settings_system.h"

#include <cstdlib>
#include <system_error>

#include "core/fileio/utf8_path.h"

namespace rv {

namespace fs = std::filesystem;

const SystemEnv& process_env() {
    static const SystemEnv env{
        [](const std::string& name) -> std::optional<std::string> {
            const char* v = std::getenv(name.c_str());
            if (v == nullptr) return std::nullopt;
            // Copied at once, because a later setenv or putenv may change the storage that getenv
            // points to.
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
