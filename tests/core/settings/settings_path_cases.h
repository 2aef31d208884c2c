#pragma once
// The settings-location cases of the system the tests are built for.
#include <map>
#include <string>
#include <vector>

#include "tests/support/fake_env.h"

namespace rv::settings_test {

struct PathCase {
    const char* name;
    std::map<std::string, std::string> vars;
    std::string expected;  // the path as text
    bool portable = false;
    bool no_exe = false;
    bool no_cwd = false;
    bool no_roaming = false;
    const char* exe = nullptr;     // in place of the base environment's executable
    const char* folder = nullptr;  // default_settings_path of this folder, not settings_path
    const char* user_home = nullptr;  // the user database's home folder; none without
};

// The environment the cases start from: executable, current and roaming folder.
test::FakeEnv base_env();
std::vector<PathCase> path_cases();

}  // namespace rv::settings_test
