/*
 * Supplies the start environment and the table of variable sets, each with the exact text expected
 * from it, that the parameterised version test runs through. The test puts a row's variables into
 * a fresh base environment, so the executable and current folder are the same for each row. The
 * text is compared whole.
 */
#include "tests/app/version_cases.h"

namespace rv::version_test {

test::FakeEnv base_env() {
    test::FakeEnv fake;
    fake.exe = std::filesystem::path("/opt/rv/rorevivi");
    fake.cwd = std::filesystem::path("/w");
    return fake;
}

std::vector<VersionCase> cases() {
    // The portable row expects the settings beside the executable: /opt/rv/rorevivi gives
    // /opt/rv/settings.json. A leading ~ stands for HOME, so ~/my.json becomes /h/my.json.
    return {
        {"per_user",
         {{"HOME", "/h"}},
         "RoreVIVI 0.2.0 \xc2\xb7 native imgui \xc2\xb7 linux\n"
         "config: /h/.config/RoreVIVI/config.json\n"
         "portable: False  frozen: True\n"},
        {"portable",
         {{"HOME", "/h"}, {"ROREVIVI_PORTABLE", "1"}},
         "RoreVIVI 0.2.0 \xc2\xb7 native imgui \xc2\xb7 linux\n"
         "config: /opt/rv/settings.json\n"
         "portable: True  frozen: True\n"},
        {"override",
         {{"HOME", "/h"}, {"BRIMLOCK_CONFIG", "~/my.json"}},
         "RoreVIVI 0.2.0 \xc2\xb7 native imgui \xc2\xb7 linux\n"
         "config: /h/my.json\n"
         "portable: False  frozen: True\n"},
        {"override_and_portable",
         {{"HOME", "/h"}, {"RADIZEZE_VEZADO", "/o/s.json"}, {"BRIMLOCK_PORTABLE", "1"}},
         "RoreVIVI 0.2.0 \xc2\xb7 native imgui \xc2\xb7 linux\n"
         "config: /o/s.json\n"
         "portable: True  frozen: True\n"},
    };
}

}  // namespace rv::version_test
