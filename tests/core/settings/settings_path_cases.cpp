// Linux: APPDATA, the XDG folder, ~/.config; "/" separates.
#include "tests/core/settings/settings_path_cases.h"

namespace rv::settings_test {

// Supplies the settings-location test with a starting environment and a table of expected paths,
// for a system where "/" separates. SettingsPathTest takes a new base_env() for each case, puts
// the variables of that case in place, removes or swaps the executable and the folders as the case
// asks, and compares the resulting path as text. The expected texts repeat the folders set here,
// so a change to one needs the same change in the other.
test::FakeEnv base_env() {
    test::FakeEnv fake;
    // Portable mode puts settings.json beside the executable, which gives
    // /opt/rv/bin/settings.json in the cases below.
    fake.exe = std::filesystem::path("/opt/rv/bin/rorevivi");
    // Portable mode turns to this folder when the executable is unknown (no_exe) or is a bare name
    // such as "rorevivi"; with no_cwd as well, the result is "./settings.json".
    fake.cwd = std::filesystem::path("/opt/here");
    fake.roaming = std::filesystem::path("/roaming");
    return fake;
}

// Rows are filled by position, so a row that sets a late member such as user_home must spell out
// every member before it, with false or nullptr where it has nothing to say. Each name becomes
// part of a test name and must be unique.
std::vector<PathCase> path_cases() {
    // The rows together fix the precedence: RADIZEZE_VEZADO, BRIMLOCK_CONFIG, portable mode,
    // APPDATA, an absolute XDG_CONFIG_HOME, then .config in the home folder. Empty values are
    // passed over, except HOME: an empty HOME counts as set and gives a relative path. The
    // portable flag is checked apart from the path, so override_beats_portable expects the
    // override's path and still true.
    return {
        {"home_config", {{"HOME", "/h"}}, "/h/.config/RoreVIVI/config.json"},
        {"appdata_first", {{"HOME", "/h"}, {"APPDATA", "/a"}, {"XDG_CONFIG_HOME", "/x"}},
         "/a/RoreVIVI/config.json"},
        {"empty_appdata_passed_over", {{"HOME", "/h"}, {"APPDATA", ""}}, "/h/.config/RoreVIVI/config.json"},
        {"xdg", {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/x"}}, "/x/RoreVIVI/config.json"},
        {"relative_xdg_ignored", {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "rel"}},
         "/h/.config/RoreVIVI/config.json"},
        {"userprofile_without_home", {{"USERPROFILE", "/u"}}, "/u/.config/RoreVIVI/config.json"},
        {"home_before_userprofile", {{"HOME", "/h"}, {"USERPROFILE", "/u"}},
         "/h/.config/RoreVIVI/config.json"},
        // The base environment's roaming folder plays no part here, not even without a home.
        {"no_home_at_all", {}, "./.config/RoreVIVI/config.json"},
        {"override", {{"HOME", "/h"}, {"RADIZEZE_VEZADO", "/o/s.json"}, {"BRIMLOCK_CONFIG", "/b.json"}},
         "/o/s.json"},
        {"empty_override_passed_over", {{"HOME", "/h"}, {"RADIZEZE_VEZADO", ""}, {"BRIMLOCK_CONFIG", "/b.json"}},
         "/b.json"},
        {"non_utf8_override_passed_over",
         {{"HOME", "/h"}, {"RADIZEZE_VEZADO", "/o/\xff.json"}, {"BRIMLOCK_CONFIG", "/b.json"}}, "/b.json"},
        {"override_tilde_alone", {{"HOME", "/h"}, {"RADIZEZE_VEZADO", "~"}}, "/h"},
        {"override_tilde_slash", {{"HOME", "/h"}, {"RADIZEZE_VEZADO", "~/cfg/s.json"}}, "/h/cfg/s.json"},
        {"override_tilde_backslash", {{"HOME", "/h"}, {"BRIMLOCK_CONFIG", "~\\s.json"}}, "/h/s.json"},
        {"override_tilde_user_unchanged", {{"HOME", "/h"}, {"RADIZEZE_VEZADO", "~bob/s.json"}}, "~bob/s.json"},
        {"override_relative_unchanged", {{"HOME", "/h"}, {"RADIZEZE_VEZADO", "rel/s.json"}}, "rel/s.json"},
        {"portable", {{"HOME", "/h"}, {"ROREVIVI_PORTABLE", "1"}}, "/opt/rv/bin/settings.json", true},
        {"portable_second_variable", {{"HOME", "/h"}, {"ROREVIVI_PORTABLE", ""}, {"BRIMLOCK_PORTABLE", "1"}},
         "/opt/rv/bin/settings.json", true},
        {"portable_first_other_value_wins",
         {{"HOME", "/h"}, {"ROREVIVI_PORTABLE", "yes"}, {"BRIMLOCK_PORTABLE", "1"}},
         "/h/.config/RoreVIVI/config.json", false},
        {"portable_zero", {{"HOME", "/h"}, {"ROREVIVI_PORTABLE", "0"}}, "/h/.config/RoreVIVI/config.json",
         false},
        {"portable_without_exe", {{"ROREVIVI_PORTABLE", "1"}}, "/opt/here/settings.json", true, true},
        {"portable_without_exe_or_cwd", {{"ROREVIVI_PORTABLE", "1"}}, "./settings.json", true, true, true},
        {"override_beats_portable", {{"ROREVIVI_PORTABLE", "1"}, {"RADIZEZE_VEZADO", "/o/s.json"}},
         "/o/s.json", true},
        {"executable_without_folder", {{"ROREVIVI_PORTABLE", "1"}}, "/opt/here/settings.json", true, false, false,
         false, "rorevivi"},
        {"fallback_folder_under_the_same_base", {{"HOME", "/h"}, {"APPDATA", "/a"}}, "/a/Brimlock/config.json",
         false, false, false, false, nullptr, "Brimlock"},
        // Without HOME the user database names the home folder, not the current folder.
        {"no_home_variable_the_user_database", {}, "/var/lib/op/.config/RoreVIVI/config.json", false, false, false,
         false, nullptr, nullptr, "/var/lib/op"},
        {"home_before_the_user_database", {{"HOME", "/h"}}, "/h/.config/RoreVIVI/config.json", false, false, false,
         false, nullptr, nullptr, "/var/lib/op"},
        {"empty_home_before_the_user_database", {{"HOME", ""}}, ".config/RoreVIVI/config.json", false, false,
         false, false, nullptr, nullptr, "/var/lib/op"},
        {"userprofile_before_the_user_database", {{"USERPROFILE", "/u"}}, "/u/.config/RoreVIVI/config.json",
         false, false, false, false, nullptr, nullptr, "/var/lib/op"},
        {"override_tilde_from_the_user_database", {{"RADIZEZE_VEZADO", "~/cfg/s.json"}}, "/var/lib/op/cfg/s.json",
         false, false, false, false, nullptr, nullptr, "/var/lib/op"}};
}

}  // namespace rv::settings_test
