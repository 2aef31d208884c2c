#pragma once
// The user's settings, recent files and OTDR devices, and the JSON file that
// keeps them. Reading never fails (any problem gives the defaults); a write that
// fails gives the system's reason.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace rv {

// The variables that override the settings path and switch portable mode on,
// in the order they are tried.
inline constexpr std::string_view SETTINGS_OVERRIDE_VARIABLES[] = {"RADIZEZE_VEZADO", "BRIMLOCK_CONFIG"};
inline constexpr std::string_view PORTABLE_VARIABLES[] = {"ROREVIVI_PORTABLE", "BRIMLOCK_PORTABLE"};

// Longest recent-file list kept after an open.
inline constexpr std::size_t RECENT_FILES_LIMIT = 12;

// One configured instrument.
struct OtdrDevice {
    std::uint32_t number = 0;
    std::string name;
    std::string serial;
    std::string module;
    std::string module_serial;
    std::string software;

    bool operator==(const OtdrDevice&) const = default;
};

// All persisted settings; the field order is the key order of the file.
struct Settings {
    std::string unit = "km";  // "km", "m" or "kft"
    bool show_grid = true;
    bool events_as_points = true;
    bool show_cursors = true;
    bool highlight_breaks = true;
    bool dark = true;
    double splice_threshold_db = 0.05;
    double reflection_floor_db = -65.0;
    double end_threshold_db = 5.0;
    std::string paper_size = "A4";
    bool detail_report = false;
    bool include_event_table = true;
    std::string view_mode = "simple";
    std::vector<std::string> recent_files;  // most recent first
    std::vector<OtdrDevice> otdr_devices;
    std::string last_save_dir;

    bool operator==(const Settings&) const = default;
    // A deep copy (plain value copy).
    Settings clone() const { return *this; }
};

std::vector<OtdrDevice> clone_otdr_devices(const std::vector<OtdrDevice>& devices);

// The process environment as the settings code sees it. Tests build their own.
struct SystemEnv {
    // The variable's raw value, or none when it is not set. On Windows the
    // value as UTF-8, and none for a value that is not valid UTF-16.
    std::function<std::optional<std::string>(const std::string& name)> var;
    // The running program's executable file, or none when it cannot be had.
    std::function<std::optional<std::filesystem::path>()> executable;
    // The current working folder, or none when it cannot be had.
    std::function<std::optional<std::filesystem::path>()> current_dir;
    // The user's roaming application-data folder as the system knows it apart
    // from the environment (Windows' known folder); none on other systems.
    std::function<std::optional<std::filesystem::path>()> roaming_app_data;
    // The user's home folder as the user database knows it apart from the
    // environment (the password entry on Linux, the profile folder on
    // Windows), or none when it cannot be had.
    std::function<std::optional<std::filesystem::path>()> user_home;
};

// The real environment of this process.
const SystemEnv& process_env();

// The value of the first variable in `names` that is set, valid UTF-8 and not empty.
std::optional<std::string> first_env_var(const std::vector<std::string>& names, const SystemEnv& env = process_env());

// HOME when set (even empty), else USERPROFILE when set, else the user
// database's home folder; none when none of them gives one.
std::optional<std::filesystem::path> known_home_dir(const SystemEnv& env = process_env());
// known_home_dir, else ".".
std::filesystem::path home_dir(const SystemEnv& env = process_env());

// "~" alone gives the home folder; "~/x" or "~\x" the home folder joined with x;
// anything else is the path unchanged.
std::filesystem::path expand_home(const std::string& value, const SystemEnv& env = process_env());

// Portable mode: the first non-empty of ROREVIVI_PORTABLE, BRIMLOCK_PORTABLE is "1".
bool is_portable(const SystemEnv& env = process_env());

// Portable: "settings.json" beside the executable (else in the current folder, else
// "."). Otherwise "config.json" in `folder` under the settings base folder:
// APPDATA when set and not empty; else on Windows the home folder's
// AppData\Roaming when HOME or USERPROFILE is set, else the system's roaming
// folder, else .\AppData\Roaming; on Linux $XDG_CONFIG_HOME when absolute,
// else ~/.config.
std::filesystem::path default_settings_path(const std::string& folder, const SystemEnv& env = process_env());

// The override variable's path when one is set, else default_settings_path("RoreVIVI").
std::filesystem::path settings_path(const SystemEnv& env = process_env());

// What reading found at settings_path, the primary file.
enum class SettingsFileState {
    Read,        // read, and its settings are in force (a blank file gives the defaults)
    Missing,     // no regular file there
    Unreadable,  // a regular file that could not be read, is not UTF-8 or is no valid settings file
};

// The outcome of reading the settings at start-up.
struct SettingsLoad {
    Settings settings;  // in force: as read, from the fallback file, or the defaults
    SettingsFileState primary = SettingsFileState::Missing;
    std::filesystem::path primary_path;  // settings_path when it was read
    bool from_fallback = false;          // the settings were read from the "Brimlock" folder's file
    // For an Unreadable primary file: whether its copy at bad_copy_path was made
    // while reading, or the system's reason why not.
    std::optional<Status> bad_copy;
};

// Reads the settings file, falling back to the "Brimlock" folder when the primary
// file is missing or cannot be read (not when it is no valid settings file), no
// override is set and portable mode is off. A primary file that is Unreadable
// is copied to bad_copy_path at once (an older copy is replaced). Never fails.
SettingsLoad load_settings_file(const SystemEnv& env = process_env());
// Its settings only.
Settings load_settings(const SystemEnv& env = process_env());

// Where a settings file that could not be read is kept: its path with ".bad" appended.
std::filesystem::path bad_copy_path(const std::filesystem::path& file);

// Writes the whole record to settings_path, creating missing folders; the
// system's reason when the folder or the file cannot be written.
Status save_settings(const Settings& settings, const SystemEnv& env = process_env());

// The settings writes of one instance of the program, which another may share
// the file with. Each write reads the file again and puts onto it only what
// this instance changed: the fields in which the record given differs from
// the baseline (the record read at start, then the one given to the last
// write that succeeded), with merge_settings; the file's other fields and the
// members the program does not know stay as they are. A file that is missing
// or blank is written with the record given. A file that cannot be read or is
// no settings file is first copied to bad_copy_path (an older copy is
// replaced), so that the settings in it survive, and then replaced by the
// record given; when the copy cannot be made, nothing is written and the
// system's reason is given.
class SettingsWriter {
public:
    explicit SettingsWriter(const SettingsLoad& load, SystemEnv env = process_env());
    Status operator()(const Settings& settings);

private:
    Settings baseline_;
    SystemEnv env_;
};

// The record to write onto a file that holds `on_disk`, for an instance that
// had `baseline` and holds `current`: every field in which current differs from
// baseline is current's, every other field on_disk's. The recent files that
// current put in front since baseline come first, then on_disk's others, cut to
// RECENT_FILES_LIMIT; without such entries on_disk's list stands.
Settings merge_settings(const Settings& baseline, const Settings& current, const Settings& on_disk);

// The entries that `current` put in front of `baseline`'s list: the shortest
// front part of current after which the rest keeps baseline's order.
std::vector<std::string> new_recent_files(const std::vector<std::string>& baseline,
                                          const std::vector<std::string>& current);

// A member of a settings file whose key the program does not know: its key,
// and its value as JSON text laid out for the file's first level.
struct KeptMember {
    std::string key;
    std::string json;

    bool operator==(const KeptMember&) const = default;
};

// The members of a settings text's top-level object whose keys the program
// does not know, in file order (a repeated key once, with its last value);
// none for the array form or a text parse_settings refuses.
std::vector<KeptMember> unknown_members(std::string_view text);

// The file text of a record: two-blank indented JSON with the keys in order,
// then the `kept` members, and a final line feed.
std::string settings_to_json(const Settings& settings, std::span<const KeptMember> kept = {});

// Parses a settings text by the file's strict rules: none on any error (bad syntax,
// wrong type, repeated key, trailing text, nesting deeper than 128 levels).
// Blank text is an error here; load_settings turns both into the defaults.
std::optional<Settings> parse_settings(std::string_view text);

}  // namespace rv
