#pragma once
// The "--version" cases of the system the tests are built for.
#include <map>
#include <string>
#include <vector>

#include "tests/support/fake_env.h"

namespace rv::version_test {

struct VersionCase {
    const char* name;
    std::map<std::string, std::string> vars;
    std::string expected;  // the three lines
};

// The environment the cases start from: the executable's and the current folder.
test::FakeEnv base_env();
std::vector<VersionCase> cases();

}  // namespace rv::version_test
