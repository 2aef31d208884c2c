#include "core/settings/settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <system_error>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/fileio/fileio.h"
#include "core/fileio/same_file.h"
#include "core/fileio/utf8_path.h"
#include "core/settings/settings_system.h"
#include "core/text/text.h"

namespace rv {

namespace fs = std::filesystem;

namespace {

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// ---------------------------------------------------------------- reading
//
// The JSON library checks the syntax and hands over one event per token; the
// handler below fills the records directly and holds the file's own rules
// (types, repeated keys, the depth bound). Returning false from any event ends
// the whole read. The parser keeps its nesting on the heap and the handler
// refuses nesting deeper than MAX_DEPTH at once, so no input can exhaust the
// stack or run long.

constexpr std::size_t MAX_DEPTH = 128;

constexpr std::array<std::string_view, 16> SETTINGS_KEYS = {
    "unit",           "show_grid",           "events_as_points", "show_cursors",        "highlight_breaks",
    "dark",           "splice_threshold_db", "reflection_floor_db", "end_threshold_db", "paper_size",
    "detail_report",  "include_event_table", "view_mode",        "recent_files",        "otdr_devices",
    "last_save_dir"};
constexpr std::array<std::string_view, 6> DEVICE_KEYS = {"number", "name", "serial", "module", "module_serial",
                                                         "software"};
constexpr std::size_t RECENT_FILES_FIELD = 13;
constexpr std::size_t OTDR_DEVICES_FIELD = 14;

// One JSON scalar as the parser gives it; a string by pointer so that it can be moved.
using Scalar = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string*>;

bool take_text(std::string& out, const Scalar& v) {
    auto* s = std::get_if<std::string*>(&v);
    if (s == nullptr) return false;
    out = std::move(**s);
    return true;
}

bool take_bool(bool& out, const Scalar& v) {
    auto* b = std::get_if<bool>(&v);
    if (b == nullptr) return false;
    out = *b;
    return true;
}

// Any JSON number, integer or fraction (the parser refuses one beyond the double range).
bool take_double(double& out, const Scalar& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) {
        out = static_cast<double>(*i);
    } else if (auto* u = std::get_if<std::uint64_t>(&v)) {
        out = static_cast<double>(*u);
    } else if (auto* d = std::get_if<double>(&v)) {
        out = *d;
    } else {
        return false;
    }
    return true;
}

// A non-negative integer that fits 32 bits; "-0" is zero. An integer beyond 64
// bits comes as a fraction and is refused with the fractions.
bool take_u32(std::uint32_t& out, const Scalar& v) {
    std::uint64_t value = 0;
    if (auto* i = std::get_if<std::int64_t>(&v)) {
        if (*i < 0) return false;
        value = static_cast<std::uint64_t>(*i);
    } else if (auto* u = std::get_if<std::uint64_t>(&v)) {
        value = *u;
    } else {
        return false;
    }
    if (value > std::numeric_limits<std::uint32_t>::max()) return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

// Settings fields by position in key order; the two lists are containers.
bool take_settings_field(std::size_t index, Settings& s, const Scalar& v) {
    switch (index) {
        case 0: return take_text(s.unit, v);
        case 1: return take_bool(s.show_grid, v);
        case 2: return take_bool(s.events_as_points, v);
        case 3: return take_bool(s.show_cursors, v);
        case 4: return take_bool(s.highlight_breaks, v);
        case 5: return take_bool(s.dark, v);
        case 6: return take_double(s.splice_threshold_db, v);
        case 7: return take_double(s.reflection_floor_db, v);
        case 8: return take_double(s.end_threshold_db, v);
        case 9: return take_text(s.paper_size, v);
        case 10: return take_bool(s.detail_report, v);
        case 11: return take_bool(s.include_event_table, v);
        case 12: return take_text(s.view_mode, v);
        case 15: return take_text(s.last_save_dir, v);
        default: return false;
    }
}

// Device fields by position in key order.
bool take_device_field(std::size_t index, OtdrDevice& d, const Scalar& v) {
    switch (index) {
        case 0: return take_u32(d.number, v);
        case 1: return take_text(d.name, v);
        case 2: return take_text(d.serial, v);
        case 3: return take_text(d.module, v);
        case 4: return take_text(d.module_serial, v);
        case 5: return take_text(d.software, v);
        default: return false;
    }
}

template <std::size_t N>
std::optional<std::size_t> key_index(const std::array<std::string_view, N>& keys, std::string_view key) {
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i] == key) return i;
    }
    return std::nullopt;
}

// The event handler of the JSON library's SAX interface.
class SettingsHandler {
public:
    using json = nlohmann::json;

    Settings result;

    bool null() { return scalar(std::monostate{}); }
    bool boolean(bool v) { return scalar(v); }
    bool number_integer(json::number_integer_t v) { return scalar(std::int64_t{v}); }
    bool number_unsigned(json::number_unsigned_t v) { return scalar(std::uint64_t{v}); }
    bool number_float(json::number_float_t v, const json::string_t&) { return scalar(double{v}); }
    bool string(json::string_t& v) { return scalar(&v); }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return start(true); }
    bool start_array(std::size_t) { return start(false); }
    bool end_object() { return end(); }
    bool end_array() { return end(); }
    bool parse_error(std::size_t, const std::string&, const json::exception&) { return false; }

    bool key(json::string_t& k) {
        if (skipped_ > 0) return true;
        Frame& f = frames_.back();
        const auto index = f.kind == Frame::SettingsObject ? key_index(SETTINGS_KEYS, k) : key_index(DEVICE_KEYS, k);
        if (!index) {
            f.field = SKIP;  // an unknown key: its value is checked and dropped
            return true;
        }
        const std::uint32_t bit = 1u << *index;
        if ((f.seen & bit) != 0) return false;  // repeated key
        f.seen |= bit;
        f.field = *index;
        return true;
    }

private:
    static constexpr std::size_t SKIP = std::numeric_limits<std::size_t>::max();

    // One open container that holds data. An object's `field` is set by its last
    // key; an array's is the position of its next element.
    struct Frame {
        enum Kind { SettingsObject, SettingsArray, RecentList, DeviceList, DeviceObject, DeviceArray } kind;
        std::size_t field = 0;
        std::uint32_t seen = 0;  // keys met so far, by position
    };

    // Where the next value goes.
    struct Slot {
        enum Kind { Top, Skip, Refused, SettingsField, DeviceField, RecentEntry, DeviceEntry } kind;
        std::size_t field = 0;
    };

    Slot next_slot() {
        if (frames_.empty()) return {Slot::Top};
        Frame& f = frames_.back();
        switch (f.kind) {
            case Frame::SettingsObject:
                return f.field == SKIP ? Slot{Slot::Skip} : Slot{Slot::SettingsField, f.field};
            case Frame::DeviceObject:
                return f.field == SKIP ? Slot{Slot::Skip} : Slot{Slot::DeviceField, f.field};
            case Frame::SettingsArray:
                if (f.field == SETTINGS_KEYS.size()) return {Slot::Refused};  // a value past the last key
                return {Slot::SettingsField, f.field++};
            case Frame::DeviceArray:
                if (f.field == DEVICE_KEYS.size()) return {Slot::Refused};
                return {Slot::DeviceField, f.field++};
            case Frame::RecentList: return {Slot::RecentEntry};
            case Frame::DeviceList: return {Slot::DeviceEntry};
        }
        return {Slot::Skip};
    }

    bool scalar(const Scalar& v) {
        if (skipped_ > 0) return true;
        const Slot slot = next_slot();
        switch (slot.kind) {
            case Slot::Skip: return true;
            case Slot::SettingsField: return take_settings_field(slot.field, result, v);
            case Slot::DeviceField: return take_device_field(slot.field, result.otdr_devices.back(), v);
            case Slot::RecentEntry: return take_text(result.recent_files.emplace_back(), v);
            case Slot::Top:
            case Slot::Refused:
            case Slot::DeviceEntry: return false;
        }
        return false;
    }

    bool start(bool object) {
        if (++depth_ > MAX_DEPTH) return false;
        if (skipped_ > 0) {
            ++skipped_;
            return true;
        }
        const Slot slot = next_slot();
        switch (slot.kind) {
            case Slot::Skip: skipped_ = 1; return true;
            case Slot::Top: frames_.push_back({object ? Frame::SettingsObject : Frame::SettingsArray}); return true;
            case Slot::DeviceEntry:
                result.otdr_devices.emplace_back();
                frames_.push_back({object ? Frame::DeviceObject : Frame::DeviceArray});
                return true;
            case Slot::SettingsField:
                if (object) return false;
                if (slot.field == RECENT_FILES_FIELD) {
                    result.recent_files.clear();
                    frames_.push_back({Frame::RecentList});
                    return true;
                }
                if (slot.field == OTDR_DEVICES_FIELD) {
                    result.otdr_devices.clear();
                    frames_.push_back({Frame::DeviceList});
                    return true;
                }
                return false;
            case Slot::Refused:
            case Slot::DeviceField:
            case Slot::RecentEntry: return false;
        }
        return false;
    }

    bool end() {
        --depth_;
        if (skipped_ > 0) {
            --skipped_;
        } else {
            frames_.pop_back();
        }
        return true;
    }

    std::vector<Frame> frames_;
    std::size_t depth_ = 0;    // containers open, data and skipped
    std::size_t skipped_ = 0;  // containers open inside a skipped value
};

// ---------------------------------------------------------------- writing

// Bytes that are not UTF-8 are written as U+FFFD: the reader refuses a file
// that is not UTF-8, and one bad path would otherwise cost every setting.
void write_json_string(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = next_code_point(s, i);
        if (cp >= 0x80) {
            append_utf8(out, cp);
            continue;
        }
        const char c = static_cast<char>(cp);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Shortest form that reads back, always with a fraction or an exponent. A value
// that is not finite has no JSON form; it is written as `fallback` so that the
// file stays readable and keeps the user's other settings.
std::string json_double(double v, double fallback) {
    if (!std::isfinite(v)) v = fallback;
    std::string t = fmt::format("{}", v);
    if (t.find_first_of(".eE") == std::string::npos) t += ".0";
    return t;
}

void write_string_list(std::string& out, const std::vector<std::string>& list) {
    if (list.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        out += "    ";
        write_json_string(out, list[i]);
        out += i + 1 < list.size() ? ",\n" : "\n";
    }
    out += "  ]";
}

void write_devices(std::string& out, const std::vector<OtdrDevice>& devices) {
    if (devices.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const OtdrDevice& d = devices[i];
        out += "    {\n";
        out += fmt::format("      \"number\": {},\n", d.number);
        const std::pair<const char*, const std::string*> texts[] = {
            {"name", &d.name}, {"serial", &d.serial}, {"module", &d.module},
            {"module_serial", &d.module_serial}, {"software", &d.software}};
        for (std::size_t k = 0; k < std::size(texts); ++k) {
            out += fmt::format("      \"{}\": ", texts[k].first);
            write_json_string(out, *texts[k].second);
            out += k + 1 < std::size(texts) ? ",\n" : "\n";
        }
        out += i + 1 < devices.size() ? "    },\n" : "    }\n";
    }
    out += "  ]";
}

// What is at a settings path: its text when it is a regular file that can be
// read and holds UTF-8. Only a regular file is read: a folder, a device or a
// pipe would fail, never end, or block the start-up; such a path counts as missing.
struct FileText {
    SettingsFileState state = SettingsFileState::Missing;
    std::vector<std::uint8_t> bytes;
};

FileText read_text_file(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    auto bytes = read_file(utf8_text(path));
    if (!bytes || !is_valid_utf8(as_text(*bytes))) return {SettingsFileState::Unreadable, {}};
    return {SettingsFileState::Read, std::move(*bytes)};
}

// Copies the file to bad_copy_path(file), replacing an older copy; nothing to
// keep when the file is gone.
Status keep_bad_copy(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return {};
    auto bytes = read_file(utf8_text(file));
    if (!bytes) return fail(bytes.error());
    return write_file_atomic(utf8_text(bad_copy_path(file)), *bytes);
}

bool is_blank(std::string_view s) {
    return s.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

std::vector<std::string> as_names(std::span<const std::string_view> names) {
    return {names.begin(), names.end()};
}

// Calls `f` with a pointer to each field of the record but the recent files,
// which merge_settings merges by entry.
template <class F>
void for_each_whole_field(F&& f) {
    f(&Settings::unit);
    f(&Settings::show_grid);
    f(&Settings::events_as_points);
    f(&Settings::show_cursors);
    f(&Settings::highlight_breaks);
    f(&Settings::dark);
    f(&Settings::splice_threshold_db);
    f(&Settings::reflection_floor_db);
    f(&Settings::end_threshold_db);
    f(&Settings::paper_size);
    f(&Settings::detail_report);
    f(&Settings::include_event_table);
    f(&Settings::view_mode);
    f(&Settings::otdr_devices);
    f(&Settings::last_save_dir);
}

// Whether `part` holds entries of `whole` only, in whole's order.
bool keeps_order_of(std::span<const std::string> part, std::span<const std::string> whole) {
    std::size_t at = 0;
    for (const std::string& entry : part) {
        while (at < whole.size() && whole[at] != entry) ++at;
        if (at == whole.size()) return false;
        ++at;
    }
    return true;
}

// Writes the text to the path, creating missing folders.
Status write_settings_text(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec) return fail(ec.message());
    }
    return write_file_atomic(utf8_text(path), text);
}

}  // namespace

std::vector<OtdrDevice> clone_otdr_devices(const std::vector<OtdrDevice>& devices) { return devices; }

std::optional<std::string> first_env_var(const std::vector<std::string>& names, const SystemEnv& env) {
    for (const std::string& name : names) {
        std::optional<std::string> v = env.var(name);
        if (v && !v->empty() && is_valid_utf8(*v)) return v;
    }
    return std::nullopt;
}

std::optional<fs::path> known_home_dir(const SystemEnv& env) {
    if (auto home = env.var("HOME")) return utf8_path(*home);
    if (auto profile = env.var("USERPROFILE")) return utf8_path(*profile);
    // Without the variables (a service, "env -i") the folder that is current
    // would take the settings; the user's own home folder is still known.
    if (env.user_home) return env.user_home();
    return std::nullopt;
}

fs::path home_dir(const SystemEnv& env) { return known_home_dir(env).value_or(fs::path(".")); }

fs::path expand_home(const std::string& value, const SystemEnv& env) {
    if (value == "~") return home_dir(env);
    if (value.size() >= 2 && value[0] == '~' && (value[1] == '/' || value[1] == '\\')) {
        return home_dir(env) / utf8_path(value.substr(2));
    }
    return utf8_path(value);
}

bool is_portable(const SystemEnv& env) {
    const auto v = first_env_var(as_names(PORTABLE_VARIABLES), env);
    return v && *v == "1";
}

fs::path default_settings_path(const std::string& folder, const SystemEnv& env) {
    if (is_portable(env)) {
        fs::path dir;
        if (auto exe = env.executable(); exe && exe->has_parent_path()) {
            dir = exe->parent_path();
        } else if (auto cwd = env.current_dir()) {
            dir = *cwd;
        } else {
            dir = ".";
        }
        return dir / "settings.json";
    }
    // The per-user base folder: APPDATA when set, else the system's own rule.
    // An empty value counts as unset: it would put the file in whatever folder
    // is current.
    fs::path base;
    if (auto appdata = env.var("APPDATA"); appdata && !appdata->empty()) {
        base = utf8_path(*appdata);
    } else {
        base = settings_base_without_appdata(env);
    }
    return base / utf8_path(folder) / "config.json";
}

fs::path settings_path(const SystemEnv& env) {
    if (auto v = first_env_var(as_names(SETTINGS_OVERRIDE_VARIABLES), env)) return expand_home(*v, env);
    return default_settings_path("RoreVIVI", env);
}

std::optional<Settings> parse_settings(std::string_view text) {
    // The library would pass over a leading byte order mark, and takes a NUL
    // byte for the end of the text; JSON text has neither (a NUL in a string
    // is written escaped).
    if (!is_valid_utf8(text) || text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    SettingsHandler handler;
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &handler, nlohmann::json::input_format_t::json,
                                   /*strict=*/true, /*ignore_comments=*/false)) {
        return std::nullopt;
    }
    return std::move(handler.result);
}

SettingsLoad load_settings_file(const SystemEnv& env) {
    SettingsLoad load;
    load.primary_path = settings_path(env);
    FileText text = read_text_file(load.primary_path);
    load.primary = text.state;
    bool fallback = false;
    if (text.state != SettingsFileState::Read && !first_env_var(as_names(SETTINGS_OVERRIDE_VARIABLES), env) &&
        !is_portable(env)) {
        text = read_text_file(default_settings_path("Brimlock", env));
        fallback = true;
    }
    if (text.state == SettingsFileState::Read && !is_blank(as_text(text.bytes))) {
        if (auto parsed = parse_settings(as_text(text.bytes))) {
            load.settings = std::move(*parsed);
            load.from_fallback = fallback;
        } else if (!fallback) {
            load.primary = SettingsFileState::Unreadable;  // read, but not a settings file
        }
    }
    // Kept now, so that the start-up notice that names the copy is true at once.
    if (load.primary == SettingsFileState::Unreadable) load.bad_copy = keep_bad_copy(load.primary_path);
    return load;
}

Settings load_settings(const SystemEnv& env) { return load_settings_file(env).settings; }

fs::path bad_copy_path(const fs::path& file) {
    fs::path bad = file;
    bad += ".bad";
    return bad;
}

std::vector<std::string> new_recent_files(const std::vector<std::string>& baseline,
                                          const std::vector<std::string>& current) {
    const std::span<const std::string> all(current);
    std::size_t k = 0;
    while (k < all.size() && !keeps_order_of(all.subspan(k), baseline)) ++k;
    return {current.begin(), current.begin() + static_cast<std::ptrdiff_t>(k)};
}

Settings merge_settings(const Settings& baseline, const Settings& current, const Settings& on_disk) {
    Settings merged = on_disk;
    for_each_whole_field([&](auto field) {
        if (current.*field != baseline.*field) merged.*field = current.*field;
    });
    std::vector<std::string> recent = new_recent_files(baseline.recent_files, current.recent_files);
    if (recent.empty()) return merged;
    // The file may name an entry by another spelling (an older program's entry).
    const std::size_t added = recent.size();
    for (const std::string& entry : on_disk.recent_files) {
        const auto first_added = recent.begin();
        const auto last_added = recent.begin() + static_cast<std::ptrdiff_t>(added);
        if (std::none_of(first_added, last_added, [&](const std::string& e) { return e == entry || same_file(e, entry); }))
            recent.push_back(entry);
    }
    if (recent.size() > RECENT_FILES_LIMIT) recent.resize(RECENT_FILES_LIMIT);
    merged.recent_files = std::move(recent);
    return merged;
}

std::vector<KeptMember> unknown_members(std::string_view text) {
    if (!parse_settings(text)) return {};
    const auto document = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return {};
    std::vector<KeptMember> kept;
    for (const auto& [key, value] : document.items()) {
        if (key_index(SETTINGS_KEYS, key)) continue;
        // Laid out as the file's own members are: one level in.
        std::string json = value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        for (std::size_t at = 0; (at = json.find('\n', at)) != std::string::npos; at += 3) json.insert(at + 1, "  ");
        kept.push_back({key, std::move(json)});
    }
    return kept;
}

std::string settings_to_json(const Settings& s, std::span<const KeptMember> kept) {
    const Settings defaults;
    auto b = [](bool v) { return v ? "true" : "false"; };
    std::string out = "{\n";
    auto text_member = [&](const char* key, const std::string& v) {
        out += fmt::format("  \"{}\": ", key);
        write_json_string(out, v);
        out += ",\n";
    };
    text_member("unit", s.unit);
    out += fmt::format("  \"show_grid\": {},\n", b(s.show_grid));
    out += fmt::format("  \"events_as_points\": {},\n", b(s.events_as_points));
    out += fmt::format("  \"show_cursors\": {},\n", b(s.show_cursors));
    out += fmt::format("  \"highlight_breaks\": {},\n", b(s.highlight_breaks));
    out += fmt::format("  \"dark\": {},\n", b(s.dark));
    out += fmt::format("  \"splice_threshold_db\": {},\n", json_double(s.splice_threshold_db, defaults.splice_threshold_db));
    out += fmt::format("  \"reflection_floor_db\": {},\n", json_double(s.reflection_floor_db, defaults.reflection_floor_db));
    out += fmt::format("  \"end_threshold_db\": {},\n", json_double(s.end_threshold_db, defaults.end_threshold_db));
    text_member("paper_size", s.paper_size);
    out += fmt::format("  \"detail_report\": {},\n", b(s.detail_report));
    out += fmt::format("  \"include_event_table\": {},\n", b(s.include_event_table));
    text_member("view_mode", s.view_mode);
    out += "  \"recent_files\": ";
    write_string_list(out, s.recent_files);
    out += ",\n  \"otdr_devices\": ";
    write_devices(out, s.otdr_devices);
    out += ",\n  \"last_save_dir\": ";
    write_json_string(out, s.last_save_dir);
    for (const KeptMember& member : kept) {
        out += ",\n  ";
        write_json_string(out, member.key);
        out += ": " + member.json;
    }
    out += "\n}\n";
    return out;
}

Status save_settings(const Settings& settings, const SystemEnv& env) {
    return write_settings_text(settings_path(env), settings_to_json(settings));
}

SettingsWriter::SettingsWriter(const SettingsLoad& load, SystemEnv env)
    : baseline_(load.settings), env_(std::move(env)) {}

Status SettingsWriter::operator()(const Settings& settings) {
    // Read again: another instance may have written since, and what it wrote
    // stays unless this one changed the same field.
    const fs::path path = settings_path(env_);
    const FileText now = read_text_file(path);
    std::optional<std::string> text;
    bool unreadable = now.state == SettingsFileState::Unreadable;
    if (now.state == SettingsFileState::Read && !is_blank(as_text(now.bytes))) {
        const std::string_view on_disk_text = as_text(now.bytes);
        if (const auto on_disk = parse_settings(on_disk_text)) {
            text = settings_to_json(merge_settings(baseline_, settings, *on_disk), unknown_members(on_disk_text));
        } else {
            unreadable = true;
        }
    }
    // Writing over a file that is kept nowhere would lose what it holds.
    if (unreadable) {
        if (auto kept = keep_bad_copy(path); !kept) return kept;
    }
    Status written = write_settings_text(path, text ? *text : settings_to_json(settings));
    if (written) baseline_ = settings;
    return written;
}

}  // namespace rv
