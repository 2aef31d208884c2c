// The real process environment on Windows: variables read in UTF-16 from the
// process's block, the executable from the system, the known roaming folder.
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <windows.h>

#include "tests/support/platform.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

TEST(ProcessEnvTest, VariablesAreReadAsUtf8AndAnIllFormedOneIsNotSet) {
    const SystemEnv& env = process_env();
    {
        const test::ScopedEnv v("RV_TEST_VARIABLE", "caf\xc3\xa9 \xce\xa9 \xe2\x82\xac");
        // Set through the wide function: the reader must not see the ANSI code page.
        EXPECT_EQ(env.var("RV_TEST_VARIABLE"), "caf\xc3\xa9 \xce\xa9 \xe2\x82\xac");
    }
    EXPECT_EQ(env.var("RV_TEST_VARIABLE"), std::nullopt);
    {
        const test::ScopedEnv v("RV_TEST_VARIABLE", "");
        EXPECT_EQ(env.var("RV_TEST_VARIABLE"), "");
    }
    {
        std::string long_value;  // past the reader's first buffer
        for (int i = 0; i < 5000; ++i) long_value += "\xe2\x82\xac";
        const test::ScopedEnv v("RV_TEST_VARIABLE", long_value);
        EXPECT_EQ(env.var("RV_TEST_VARIABLE"), long_value);
    }
    {
        const test::ScopedEnv v("RV_TEST_VARIABLE", std::nullopt);  // put back as it was
        const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
        ::SetEnvironmentVariableW(L"RV_TEST_VARIABLE", lone);
        EXPECT_EQ(env.var("RV_TEST_VARIABLE"), std::nullopt);
    }
}

TEST(ProcessEnvTest, ExecutableAndRoamingFolderComeFromTheSystem) {
    const SystemEnv& env = process_env();
    const auto exe = env.executable();
    ASSERT_TRUE(exe.has_value());
    EXPECT_EQ(exe->filename(), fs::path(L"test_core_settings.exe"));
    EXPECT_TRUE(fs::is_regular_file(*exe));
    const auto roaming = env.roaming_app_data();
    ASSERT_TRUE(roaming.has_value());
    EXPECT_TRUE(fs::is_directory(*roaming));

    // Without APPDATA and a home folder in the environment, the known folder.
    const test::ScopedEnv appdata("APPDATA", std::nullopt), home("HOME", std::nullopt),
        profile("USERPROFILE", std::nullopt);
    EXPECT_EQ(settings_path(env), *roaming / L"RoreVIVI" / L"config.json");
}

}  // namespace
}  // namespace rv
