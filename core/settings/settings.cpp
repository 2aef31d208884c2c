#include "core/settings/settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <system_error>

#include <fmt/format.h>

#include "core/fileio/fileio.h"
#include "core/report/text_codec.h"

namespace rv {

namespace fs = std::filesystem;

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        // Runs of ASCII, eight bytes at a time.
        if (n - i >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, s.data() + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// ---------------------------------------------------------------- reading
//
// A small strict JSON reader that fills the records directly. It is recursive
// only over nesting, and refuses nesting deeper than MAX_DEPTH before going
// further, so no input can exhaust the stack. Any error ends the whole read.

constexpr int MAX_DEPTH = 128;

class StrictReader {
public:
    explicit StrictReader(std::string_view text) : s_(text) {}

    std::optional<Settings> read_document() {
        Settings out;
        skip_ws();
        if (!read_settings(out)) return std::nullopt;
        skip_ws();
        if (pos_ != s_.size()) return std::nullopt;  // only white space may follow
        return out;
    }

private:
    // White space as JSON defines it: blank, tab, line feed, carriage return.
    void skip_ws() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
    }
    bool peek(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
    bool eat(char c) {
        if (!peek(c)) return false;
        ++pos_;
        return true;
    }
    bool eat_word(std::string_view w) {
        if (s_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }

    // Iterates the members of an object whose '{' is next; `member` reads one
    // value for its key and returns false on error.
    template <class F>
    bool read_object(int depth, F&& member) {
        if (depth > MAX_DEPTH || !eat('{')) return false;
        skip_ws();
        if (eat('}')) return true;
        for (;;) {
            skip_ws();
            std::string key;
            if (!read_string(key)) return false;
            skip_ws();
            if (!eat(':')) return false;
            skip_ws();
            if (!member(key)) return false;
            skip_ws();
            if (eat('}')) return true;
            if (!eat(',')) return false;
        }
    }

    // Iterates the elements of an array whose '[' is next; `element(i)` reads element i.
    template <class F>
    bool read_array(int depth, F&& element) {
        if (depth > MAX_DEPTH || !eat('[')) return false;
        skip_ws();
        if (eat(']')) return true;
        for (std::size_t i = 0;; ++i) {
            skip_ws();
            if (!element(i)) return false;
            skip_ws();
            if (eat(']')) return true;
            if (!eat(',')) return false;
        }
    }

    bool read_hex4(char32_t& v) {
        if (s_.size() - pos_ < 4) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9') {
                v |= static_cast<char32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                v |= static_cast<char32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                v |= static_cast<char32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    bool read_string(std::string& out) {
        if (!eat('"')) return false;
        out.clear();
        for (;;) {
            if (pos_ >= s_.size()) return false;
            const char c = s_[pos_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;  // raw control character
            if (c != '\\') {
                out += c;  // the whole text was checked to be UTF-8 already
                continue;
            }
            if (pos_ >= s_.size()) return false;
            const char e = s_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    char32_t cp = 0;
                    if (!read_hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // lone trailing surrogate
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        char32_t lo = 0;
                        if (!eat('\\') || !eat('u') || !read_hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    append_utf8(out, cp);
                    break;
                }
                default: return false;
            }
        }
    }

    // A JSON number token; `integer` when it has neither fraction nor exponent.
    bool read_number_token(std::string_view& tok, bool& integer) {
        const std::size_t start = pos_;
        integer = true;
        eat('-');
        if (eat('0')) {
        } else if (pos_ < s_.size() && s_[pos_] >= '1' && s_[pos_] <= '9') {
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        } else {
            return false;
        }
        if (eat('.')) {
            integer = false;
            if (!(pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')) return false;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        }
        if (peek('e') || peek('E')) {
            integer = false;
            ++pos_;
            if (!eat('+')) eat('-');
            if (!(pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')) return false;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        }
        tok = s_.substr(start, pos_ - start);
        return true;
    }

    bool read_double(double& out) {
        std::string_view tok;
        bool integer = false;
        if (!read_number_token(tok, integer)) return false;
        double v = 0.0;
        const auto [end, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), v);
        if (ec != std::errc() || end != tok.data() + tok.size() || !std::isfinite(v)) return false;
        out = v;
        return true;
    }

    bool read_u32(std::uint32_t& out) {
        std::string_view tok;
        bool integer = false;
        if (!read_number_token(tok, integer) || !integer) return false;
        if (tok == "-0") {
            out = 0;
            return true;
        }
        if (tok.front() == '-') return false;
        std::uint32_t v = 0;
        const auto [end, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), v);
        if (ec != std::errc() || end != tok.data() + tok.size()) return false;
        out = v;
        return true;
    }

    bool read_bool(bool& out) {
        if (eat_word("true")) {
            out = true;
            return true;
        }
        if (eat_word("false")) {
            out = false;
            return true;
        }
        return false;
    }

    bool read_string_list(int depth, std::vector<std::string>& out) {
        out.clear();
        return read_array(depth, [&](std::size_t) {
            std::string v;
            if (!read_string(v)) return false;
            out.push_back(std::move(v));
            return true;
        });
    }

    // Any JSON value, checked and dropped.
    bool skip_value(int depth) {
        if (peek('{')) {
            return read_object(depth, [&](const std::string&) { return skip_value(depth + 1); });
        }
        if (peek('[')) {
            return read_array(depth, [&](std::size_t) { return skip_value(depth + 1); });
        }
        if (peek('"')) {
            std::string ignored;
            return read_string(ignored);
        }
        if (eat_word("true") || eat_word("false") || eat_word("null")) return true;
        std::string_view tok;
        bool integer = false;
        return read_number_token(tok, integer);
    }

    // Device fields by position in key order (0..5).
    bool read_device_field(std::size_t index, OtdrDevice& d) {
        switch (index) {
            case 0: return read_u32(d.number);
            case 1: return read_string(d.name);
            case 2: return read_string(d.serial);
            case 3: return read_string(d.module);
            case 4: return read_string(d.module_serial);
            case 5: return read_string(d.software);
            default: return false;
        }
    }

    bool read_device(int depth, OtdrDevice& d) {
        static constexpr std::array<std::string_view, 6> keys = {"number", "name", "serial", "module", "module_serial",
                                                                "software"};
        if (peek('[')) {
            return read_array(depth, [&](std::size_t i) { return i < keys.size() && read_device_field(i, d); });
        }
        std::array<bool, keys.size()> seen{};
        return read_object(depth, [&](const std::string& key) {
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (key == keys[i]) {
                    if (seen[i]) return false;  // repeated key
                    seen[i] = true;
                    return read_device_field(i, d);
                }
            }
            return skip_value(depth + 1);
        });
    }

    static constexpr std::array<std::string_view, 16> SETTINGS_KEYS = {
        "unit",          "show_grid",           "events_as_points", "show_cursors",
        "highlight_breaks", "dark",             "splice_threshold_db", "reflection_floor_db",
        "end_threshold_db", "paper_size",       "detail_report",    "include_event_table",
        "view_mode",     "recent_files",        "otdr_devices",     "last_save_dir"};

    // Settings fields by position in key order (0..15); `depth` is the value's depth.
    bool read_settings_field(std::size_t index, int depth, Settings& s) {
        switch (index) {
            case 0: return read_string(s.unit);
            case 1: return read_bool(s.show_grid);
            case 2: return read_bool(s.events_as_points);
            case 3: return read_bool(s.show_cursors);
            case 4: return read_bool(s.highlight_breaks);
            case 5: return read_bool(s.dark);
            case 6: return read_double(s.splice_threshold_db);
            case 7: return read_double(s.reflection_floor_db);
            case 8: return read_double(s.end_threshold_db);
            case 9: return read_string(s.paper_size);
            case 10: return read_bool(s.detail_report);
            case 11: return read_bool(s.include_event_table);
            case 12: return read_string(s.view_mode);
            case 13: return read_string_list(depth, s.recent_files);
            case 14:
                s.otdr_devices.clear();
                return read_array(depth, [&](std::size_t) {
                    OtdrDevice d;
                    skip_ws();
                    if (!read_device(depth + 1, d)) return false;
                    s.otdr_devices.push_back(std::move(d));
                    return true;
                });
            case 15: return read_string(s.last_save_dir);
            default: return false;
        }
    }

    bool read_settings(Settings& s) {
        constexpr int depth = 1;
        if (peek('[')) {
            return read_array(depth, [&](std::size_t i) {
                return i < SETTINGS_KEYS.size() && read_settings_field(i, depth + 1, s);
            });
        }
        std::array<bool, SETTINGS_KEYS.size()> seen{};
        return read_object(depth, [&](const std::string& key) {
            for (std::size_t i = 0; i < SETTINGS_KEYS.size(); ++i) {
                if (key == SETTINGS_KEYS[i]) {
                    if (seen[i]) return false;  // repeated key
                    seen[i] = true;
                    return read_settings_field(i, depth + 1, s);
                }
            }
            return skip_value(depth + 1);
        });
    }

    std::string_view s_;
    std::size_t pos_ = 0;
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

// The bytes of the file when it is a regular file that can be read and holds
// UTF-8. Only a regular file is read: a folder, a device or a pipe would fail,
// never end, or block the start-up.
std::optional<std::vector<std::uint8_t>> read_text_file(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    auto bytes = read_file(path.string());
    if (!bytes || !is_valid_utf8(as_text(*bytes))) return std::nullopt;
    return std::move(*bytes);
}

bool is_blank(std::string_view s) {
    return s.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

std::vector<std::string> as_names(std::span<const std::string_view> names) {
    return {names.begin(), names.end()};
}

}  // namespace

std::vector<OtdrDevice> clone_otdr_devices(const std::vector<OtdrDevice>& devices) { return devices; }

const SystemEnv& process_env() {
    static const SystemEnv env{
        [](const std::string& name) -> std::optional<std::string> {
            const char* v = std::getenv(name.c_str());
            if (v == nullptr) return std::nullopt;
            return std::string(v);
        },
        []() -> std::optional<fs::path> {
            std::error_code ec;
            fs::path p = fs::read_symlink("/proc/self/exe", ec);
            if (ec) return std::nullopt;
            return p;
        },
        []() -> std::optional<fs::path> {
            std::error_code ec;
            fs::path p = fs::current_path(ec);
            if (ec) return std::nullopt;
            return p;
        },
    };
    return env;
}

std::optional<std::string> first_env_var(const std::vector<std::string>& names, const SystemEnv& env) {
    for (const std::string& name : names) {
        std::optional<std::string> v = env.var(name);
        if (v && !v->empty() && is_valid_utf8(*v)) return v;
    }
    return std::nullopt;
}

fs::path home_dir(const SystemEnv& env) {
    if (auto home = env.var("HOME")) return fs::path(*home);
    if (auto profile = env.var("USERPROFILE")) return fs::path(*profile);
    return fs::path(".");
}

fs::path expand_home(const std::string& value, const SystemEnv& env) {
    if (value == "~") return home_dir(env);
    if (value.size() >= 2 && value[0] == '~' && (value[1] == '/' || value[1] == '\\')) {
        return home_dir(env) / fs::path(value.substr(2));
    }
    return fs::path(value);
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
    // The per-user base folder: APPDATA when set (kept for installs that carry
    // it over), else the XDG configuration folder, else ~/.config. An empty
    // value counts as unset: it would put the file in whatever folder is current.
    fs::path base;
    if (auto appdata = env.var("APPDATA"); appdata && !appdata->empty()) {
        base = *appdata;
    } else if (auto xdg = env.var("XDG_CONFIG_HOME"); xdg && fs::path(*xdg).is_absolute()) {
        base = *xdg;
    } else {
        base = home_dir(env) / ".config";
    }
    return base / folder / "config.json";
}

fs::path settings_path(const SystemEnv& env) {
    if (auto v = first_env_var(as_names(SETTINGS_OVERRIDE_VARIABLES), env)) return expand_home(*v, env);
    return default_settings_path("RoreVIVI", env);
}

std::optional<Settings> parse_settings(std::string_view text) {
    if (!is_valid_utf8(text)) return std::nullopt;
    return StrictReader(text).read_document();
}

Settings load_settings(const SystemEnv& env) {
    auto bytes = read_text_file(settings_path(env));
    if (!bytes && !first_env_var(as_names(SETTINGS_OVERRIDE_VARIABLES), env) && !is_portable(env)) {
        bytes = read_text_file(default_settings_path("Brimlock", env));
    }
    if (!bytes || is_blank(as_text(*bytes))) return Settings{};
    return StrictReader(as_text(*bytes)).read_document().value_or(Settings{});
}

std::string settings_to_json(const Settings& s) {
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
    out += "\n}\n";
    return out;
}

void save_settings(const Settings& settings, const SystemEnv& env) {
    const fs::path path = settings_path(env);
    if (path.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);  // a failure shows in the write
    }
    (void)write_file_atomic(path.string(), settings_to_json(settings));  // failures are ignored by design
}

}  // namespace rv
