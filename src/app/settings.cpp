/*
 * Answers variable lookups from the process's own environment and hands out default settings.
 */
#include "src/app/settings.h"

#include <cstdlib>

namespace rv {

std::vector<OtdrDevice> clone_otdr_devices(const std::vector<OtdrDevice>& devices) { return devices; }

const SystemEnv& process_env() {
    // Built once on the first call, but each lookup calls getenv again, so later changes to the
    // environment are seen.
    static const SystemEnv env{
        [](const std::string& name) -> std::optional<std::string> {
            const char* v = std::getenv(name.c_str());
            // A variable set to empty text gives an empty string, not none.
            if (v == nullptr) return std::nullopt;
            return std::string(v);
        },
        []() -> std::optional<std::filesystem::path> { return std::nullopt; },
        []() -> std::optional<std::filesystem::path> { return std::nullopt; },
    };
    return env;
}

Settings load_settings(const SystemEnv&) { return Settings{}; }

void save_settings(const Settings&, const SystemEnv&) {}

}  // namespace rv
