// Where the settings file lies: the variables, the per-user folders and portable
// mode. Each system's cases are in settings_path_cases.cpp and its _win side.
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/fileio/utf8_path.h"
#include "tests/core/settings/settings_path_cases.h"

namespace rv::settings_test {

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

namespace {

class SettingsPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(SettingsPathTest, PathAndPortableMode) {
    const PathCase& c = GetParam();
    test::FakeEnv fake = base_env();
    fake.vars = c.vars;
    if (c.no_exe) fake.exe.reset();
    if (c.no_cwd) fake.cwd.reset();
    if (c.no_roaming) fake.roaming.reset();
    if (c.exe) fake.exe = utf8_path(c.exe);
    if (c.user_home) fake.user_home = utf8_path(c.user_home);
    const SystemEnv env = fake.env();
    EXPECT_EQ(utf8_text(c.folder ? default_settings_path(c.folder, env) : settings_path(env)), c.expected);
    EXPECT_EQ(is_portable(env), c.portable);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsPathTest, ::testing::ValuesIn(path_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rv::settings_test
