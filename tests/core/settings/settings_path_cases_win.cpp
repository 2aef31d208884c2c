// Windows: APPDATA, the home folder's AppData\Roaming, the system's roaming
// folder; "\\" separates, and the variables are read as UTF-8.
#include "tests/core/settings/settings_path_cases.h"

namespace rv::settings_test {

namespace {
// Supplies the same test with the environment and the expected paths for a system where "\\"
// separates. The profile folder holds a letter outside ASCII, as its two UTF-8 bytes, so each case
// built on it also checks that variables and path text pass through UTF-8 unchanged. The test
// replaces the variables of base_env() with those of a case and then drops or swaps folders as its
// flags ask.
const std::string PROFILE = "C:\\Users\\t\xc3\xa9";  // "té"
}  // namespace

test::FakeEnv base_env() {
    test::FakeEnv fake;
    // Wide literals give the path its native characters, with no conversion from a narrow
    // encoding. The space in the folder has to survive into the portable path.
    fake.exe = std::filesystem::path(L"C:\\Program Files\\RoreVIVI\\rorevivi.exe");
    fake.cwd = std::filesystem::path(L"D:\\work");
    // Used when APPDATA, HOME and USERPROFILE all give nothing; the cases with no_roaming set take
    // it away to reach the steps after it.
    fake.roaming = std::filesystem::path(L"C:\\Users\\known\\AppData\\Roaming");
    return fake;
}

// HOME goes before USERPROFILE, and either one gets \AppData\Roaming added. Without both, the
// known roaming folder is used as it is; with that gone too, the account's profile folder serves
// as home, and "." comes last.
std::vector<PathCase> path_cases() {
    return {
        {"appdata", {{"APPDATA", "C:\\a"}, {"USERPROFILE", PROFILE}}, "C:\\a\\RoreVIVI\\config.json"},
        {"profile_roaming", {{"USERPROFILE", PROFILE}},
         PROFILE + "\\AppData\\Roaming\\RoreVIVI\\config.json"},
        {"empty_appdata_passed_over", {{"APPDATA", ""}, {"USERPROFILE", PROFILE}},
         PROFILE + "\\AppData\\Roaming\\RoreVIVI\\config.json"},
        {"home_before_profile", {{"HOME", "E:\\h"}, {"USERPROFILE", PROFILE}},
         "E:\\h\\AppData\\Roaming\\RoreVIVI\\config.json"},
        {"xdg_plays_no_part", {{"XDG_CONFIG_HOME", "C:\\x"}, {"USERPROFILE", PROFILE}},
         PROFILE + "\\AppData\\Roaming\\RoreVIVI\\config.json"},
        {"no_home_gives_the_known_folder", {}, "C:\\Users\\known\\AppData\\Roaming\\RoreVIVI\\config.json"},
        {"nothing_known", {}, ".\\AppData\\Roaming\\RoreVIVI\\config.json", false, false, false, true},
        {"override", {{"USERPROFILE", PROFILE}, {"RADIZEZE_VEZADO", "D:\\o\\s.json"}}, "D:\\o\\s.json"},
        {"override_tilde_backslash", {{"USERPROFILE", PROFILE}, {"BRIMLOCK_CONFIG", "~\\s.json"}},
         PROFILE + "\\s.json"},
        {"override_tilde_alone", {{"USERPROFILE", PROFILE}, {"RADIZEZE_VEZADO", "~"}}, PROFILE},
        {"portable", {{"USERPROFILE", PROFILE}, {"ROREVIVI_PORTABLE", "1"}},
         "C:\\Program Files\\RoreVIVI\\settings.json", true},
        {"portable_without_exe", {{"BRIMLOCK_PORTABLE", "1"}}, "D:\\work\\settings.json", true, true},
        {"fallback_folder_under_the_same_base", {{"USERPROFILE", PROFILE}},
         PROFILE + "\\AppData\\Roaming\\Brimlock\\config.json", false, false, false, false, nullptr, "Brimlock"},
        // Without HOME and USERPROFILE the account's profile folder stands in for the current folder.
        {"no_roaming_the_profile_folder", {}, "C:\\Users\\db\\AppData\\Roaming\\RoreVIVI\\config.json", false,
         false, false, true, nullptr, nullptr, "C:\\Users\\db"},
        {"override_tilde_from_the_profile_folder", {{"RADIZEZE_VEZADO", "~\\s.json"}}, "C:\\Users\\db\\s.json",
         false, false, false, false, nullptr, nullptr, "C:\\Users\\db"}};
}

}  // namespace rv::settings_test
