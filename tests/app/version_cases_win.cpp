// Windows: "windows", and the settings path in the system's display form
// (backslashes, also for a path typed with forward slashes).
#include "tests/app/version_cases.h"

namespace rv::version_test {

test::FakeEnv base_env() {
    // Wide literals reach the path as UTF-16, so the result does not depend on the system's narrow
    // code page.
    test::FakeEnv fake;
    fake.exe = std::filesystem::path(L"C:\\RoreVIVI\\rorevivi.exe");
    fake.cwd = std::filesystem::path(L"D:\\w");
    return fake;
}

std::vector<VersionCase> cases() {
    return {
        {"appdata",
         {{"APPDATA", "C:\\Users\\\xce\xa9\\AppData\\Roaming"}, {"USERPROFILE", "C:\\Users\\\xce\xa9"}},
         "RoreVIVI 0.2.0 \xc2\xb7 native imgui \xc2\xb7 windows\n"
         "config: C:\\Users\\\xce\xa9\\AppData\\Roaming\\RoreVIVI\\config.json\n"
         "portable: False  frozen: True\n"},
        {"profile",
         {{"USERPROFILE", "C:\\Users\\u"}},
         "RoreVIVI 0.2.0 \xc2\xb7 native imgui \xc2\xb7 windows\n"
         "config: C:\\Users\\u\\AppData\\Roaming\\RoreVIVI\\config.json\n"
         "portable: False  frozen: True\n"},
        {"portable",
         {{"USERPROFILE", "C:\\Users\\u"}, {"ROREVIVI_PORTABLE", "1"}},
         "RoreVIVI 0.2.0 \xc2\xb7 native imgui \xc2\xb7 windows\n"
         "config: C:\\RoreVIVI\\settings.json\n"
         "portable: True  frozen: True\n"},
        {"override",
         {{"USERPROFILE", "C:\\Users\\u"}, {"BRIMLOCK_CONFIG", "~/cfg/my.json"}},
         "RoreVIVI 0.2.0 \xc2\xb7 native imgui \xc2\xb7 windows\n"
         "config: C:\\Users\\u\\cfg\\my.json\n"
         "portable: False  frozen: True\n"},
    };
}

}  // namespace rv::version_test
