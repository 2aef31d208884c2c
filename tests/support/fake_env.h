#pragma once
// A made-up process environment for the code that reads SystemEnv.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/settings/settings.h"

namespace rv::test {

struct FakeEnv {
    std::map<std::string, std::string> vars;
    std::optional<std::filesystem::path> exe;
    std::optional<std::filesystem::path> cwd;
    std::optional<std::filesystem::path> roaming;  // the system's roaming folder
    std::optional<std::filesystem::path> user_home;  // the user database's home folder

    // Reads this object at each call: it must outlive the SystemEnv.
    SystemEnv env() const {
        return SystemEnv{
            [this](const std::string& name) -> std::optional<std::string> {
                auto it = vars.find(name);
                if (it == vars.end()) return std::nullopt;
                return it->second;
            },
            [this] { return exe; },
            [this] { return cwd; },
            [this] { return roaming; },
            [this] { return user_home; },
        };
    }
};

}  // namespace rv::test
