// The settings file: where it lies, the strict reader, and the written layout.
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <optional>
#include <string>

#include "tests/core/settings/settings_fixture.h"
#include "tests/support/fake_env.h"
#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace rv {

// Failures show the record as its file text.
void PrintTo(const Settings& s, std::ostream* os) { *os << settings_to_json(s); }

namespace {

namespace fs = std::filesystem;

using test::FakeEnv;

using test::read_text;
using test::write_text;

// ---------------------------------------------------------------- reader

struct ParseCase {
    const char* name;
    // A std::string and not a char pointer, since some refused texts hold a NUL byte that must
    // reach the parser.
    std::string text;
    std::optional<Settings> expected;  // none: the text is refused
};

// Starts from the default record, so a case names just the fields that differ. The comparison then
// also checks that keys absent from the text keep their defaults.
Settings with(auto change) {
    Settings s;
    change(s);
    return s;
}

// Makes a failing case show its name in place of a dump of the struct's bytes. It has to stay in
// the namespace of ParseCase, where gtest finds it by argument-dependent lookup.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class SettingsParseTest : public ::testing::TestWithParam<ParseCase> {};

// One body serves the accepted and the refused texts; for a refused one the check ends with both
// sides empty.
TEST_P(SettingsParseTest, StrictReading) {
    const ParseCase& c = GetParam();
    const std::optional<Settings> got = parse_settings(c.text);
    // ASSERT and not EXPECT: it ends the test on a mismatch, so expected is known to hold a value
    // when it is dereferenced below.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    if (got) {
        EXPECT_EQ(*got, *c.expected);
    }
}

// Unknown members are skipped but still have to be well-formed JSON. A key repeated inside one
// ("a" in the second member) is accepted, while a repeated known key is among the refused texts.
INSTANTIATE_TEST_SUITE_P(
    Accepted, SettingsParseTest,
    ::testing::Values(
        ParseCase{"empty_object", "{}", Settings{}},
        ParseCase{"white_space_around", " \r\n\t{ \"dark\" :\tfalse }\r\n ", with([](Settings& s) { s.dark = false; })},
        ParseCase{"unknown_keys_skipped_whatever_they_hold",
                  R"({"x": {"a": 1, "a": [null, true, -1.5e3, "s"]}, "dark": false, "y": null})",
                  with([](Settings& s) { s.dark = false; })},
        ParseCase{"integer_for_a_double", R"({"splice_threshold_db": 1, "end_threshold_db": -2.5E1})",
                  with([](Settings& s) {
                      // Both number forms are valid for a double field: the integer 1 reads as
                      // 1.0, and -2.5E1 is -2.5 times 10, so -25.
                      s.splice_threshold_db = 1.0;
                      s.end_threshold_db = -25.0;
                  })},
        ParseCase{"escapes", R"({"unit": "\u00e9\ud83d\ude00\"\\\/\n", "view_mode": "C:\\x"})",
                  with([](Settings& s) {
                      s.unit = "\xc3\xa9\xf0\x9f\x98\x80\"\\/\n";
                      s.view_mode = "C:\\x";
                  })},
        ParseCase{"underflow_reads_as_zero", R"({"splice_threshold_db": 1e-400, "end_threshold_db": -2.5e-4000})",
                  with([](Settings& s) {
                      // A number too small for a double is rounded to zero and accepted; one too
                      // large, such as 1e999, refuses the whole text.
                      s.splice_threshold_db = 0.0;
                      s.end_threshold_db = -0.0;
                  })},
        ParseCase{"smallest_subnormal", R"({"splice_threshold_db": 4.9406564584124654e-324})",
                  with([](Settings& s) { s.splice_threshold_db = std::numeric_limits<double>::denorm_min(); })},
        ParseCase{"unchecked_values_and_long_recent_list",
                  R"({"unit": "furlong", "recent_files": ["1","2","3","4","5","6","7","8","9","10","11","12","13"]})",
                  with([](Settings& s) {
                      // The parser checks types, not meanings: an unknown unit passes through, and
                      // all 13 recent files are kept, since cutting the list is not the reader's
                      // work.
                      s.unit = "furlong";
                      for (int i = 1; i <= 13; ++i) s.recent_files.push_back(std::to_string(i));
                  })},
        ParseCase{"array_form_short", R"(["m", false])",
                  with([](Settings& s) {
                      // The array form gives values by position in the order of the fields, and
                      // fields past its end keep their defaults. Two values therefore set unit and
                      // show_grid alone.
                      s.unit = "m";
                      s.show_grid = false;
                  })},
        ParseCase{"array_form_full",
                  R"(["kft", false, false, false, false, false, 0.1, -60, 3, "A3", true, false, "x", ["p"], [], "/d"])",
                  with([](Settings& s) {
                      // Sixteen values, one for each field in order; a seventeenth is refused.
                      // Reordering the fields of Settings would change the meaning of this form.
                      s = Settings{"kft", false, false, false, false, false, 0.1, -60.0, 3.0, "A3", true, false, "x",
                                   {"p"}, {}, "/d"};
                  })},
        ParseCase{"device_object_with_name_only", R"({"otdr_devices": [{"name": "FTB"}]})",
                  with([](Settings& s) { s.otdr_devices = {OtdrDevice{0, "FTB", "", "", "", ""}}; })},
        ParseCase{"device_array_form", R"({"otdr_devices": [[7, "N", "S"], {"number": 4294967295, "zz": 1}]})",
                  with([](Settings& s) {
                      // A device may also be an array shorter than its six fields. 4294967295 is
                      // 2^32 - 1, the largest number accepted; one more is refused. The unknown
                      // key "zz" is skipped, as at the top level.
                      s.otdr_devices = {OtdrDevice{7, "N", "S", "", "", ""}, OtdrDevice{4294967295u, "", "", "", "", ""}};
                  })}),
    [](const auto& info) { return std::string(info.param.name); });

// One fault anywhere refuses the text as a whole, even inside a member that would be skipped. The
// two cases with a NUL pass an explicit length (15 bytes of object, the NUL and "junk" make 20),
// because a plain literal would end at the NUL and the parser would see valid text.
INSTANTIATE_TEST_SUITE_P(
    Refused, SettingsParseTest,
    ::testing::Values(
        ParseCase{"string_for_bool", R"({"dark": "yes"})", std::nullopt},
        ParseCase{"null_for_text", R"({"unit": null})", std::nullopt},
        ParseCase{"number_for_text", R"({"unit": 5})", std::nullopt},
        ParseCase{"string_for_double", R"({"splice_threshold_db": "0.1"})", std::nullopt},
        ParseCase{"double_out_of_range", R"({"splice_threshold_db": 1e999})", std::nullopt},
        ParseCase{"repeated_key", R"({"dark": false, "dark": false})", std::nullopt},
        ParseCase{"repeated_device_key", R"({"otdr_devices": [{"name": "a", "name": "b"}]})", std::nullopt},
        ParseCase{"recent_not_a_list", R"({"recent_files": "a"})", std::nullopt},
        ParseCase{"recent_with_a_number", R"({"recent_files": ["a", 1]})", std::nullopt},
        ParseCase{"device_negative_number", R"({"otdr_devices": [{"number": -1}]})", std::nullopt},
        ParseCase{"device_fraction_number", R"({"otdr_devices": [{"number": 1.0}]})", std::nullopt},
        ParseCase{"device_number_over_32_bits", R"({"otdr_devices": [{"number": 4294967296}]})", std::nullopt},
        ParseCase{"device_array_starting_with_text", R"({"otdr_devices": [["FTB"]]})", std::nullopt},
        ParseCase{"device_array_too_long", R"({"otdr_devices": [[1, "", "", "", "", "", ""]]})", std::nullopt},
        ParseCase{"device_not_an_object", R"({"otdr_devices": [3]})", std::nullopt},
        ParseCase{"settings_array_too_long",
                  R"(["km", true, true, true, true, true, 0.05, -65, 5, "A4", false, true, "simple", [], [], "", 1])",
                  std::nullopt},
        ParseCase{"array_form_wrong_type", R"([1])", std::nullopt},
        ParseCase{"top_level_scalar", "true", std::nullopt},
        ParseCase{"text_after_the_object", R"({} {})", std::nullopt},
        ParseCase{"nul_and_text_after_the_object", std::string("{\"dark\": false}\0junk", 20), std::nullopt},
        ParseCase{"nul_after_the_object", std::string("{}\n\0", 4), std::nullopt},
        ParseCase{"trailing_comma", R"({"dark": false,})", std::nullopt},
        ParseCase{"missing_colon", R"({"dark" false})", std::nullopt},
        ParseCase{"unterminated", R"({"dark": false)", std::nullopt},
        ParseCase{"bad_value_in_skipped_member", R"({"x": [1, ], "dark": false})", std::nullopt},
        ParseCase{"capital_literal", R"({"dark": False})", std::nullopt},
        ParseCase{"comment", "{\"dark\": false // no\n}", std::nullopt},
        ParseCase{"raw_control_character", "{\"unit\": \"a\tb\"}", std::nullopt},
        ParseCase{"lone_surrogate", R"({"unit": "\ud800"})", std::nullopt},
        ParseCase{"bad_escape", R"({"unit": "\q"})", std::nullopt},
        ParseCase{"leading_zero", R"({"end_threshold_db": 05})", std::nullopt},
        ParseCase{"byte_order_mark", "\xef\xbb\xbf{}", std::nullopt},
        ParseCase{"invalid_utf8", "{\"unit\": \"\xc3\x28\"}", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// For example, nested(3) gives {"x": [[]], "dark": false}: the object and two arrays. The depth
// must be at least 1.
std::string nested(int depth) {
    // The settings object is level 1; the skipped value adds depth - 1 levels.
    return "{\"x\": " + std::string(static_cast<std::size_t>(depth - 1), '[') +
           std::string(static_cast<std::size_t>(depth - 1), ']') + ", \"dark\": false}";
}

// The deep value sits under an unknown key, so the limit has to hold for skipped values as well.
// nested(128) puts 127 arrays inside the object and is the last depth accepted.
TEST(SettingsDepthTest, NestingUpTo128LevelsIsReadDeeperIsRefused) {
    EXPECT_TRUE(parse_settings(nested(128)).has_value());
    EXPECT_FALSE(parse_settings(nested(129)).has_value());
    std::string devices = "{\"otdr_devices\": [[1, \"a\"]]}";  // three levels of real data
    EXPECT_TRUE(parse_settings(devices).has_value());
}

// ---------------------------------------------------------------- loading

using SettingsFileTest = test::SettingsFileFixture;

// The file must hold exactly what settings_to_json gives, and reading it must return the same
// record.
TEST_F(SettingsFileTest, NoFileGivesDefaultsAndTheFirstWriteCreatesThePrimaryFile) {
    EXPECT_EQ(load_settings(fake.env()), Settings{});
    Settings s;
    s.dark = false;
    save_settings(s, fake.env());
    EXPECT_EQ(read_text(primary()), settings_to_json(s));
    EXPECT_EQ(load_settings(fake.env()), s);
}

// Settings taken from the fallback file move to the primary one with the next write. From then on
// the primary is read first, which is why the last load sees the changed unit although the
// fallback still lacks it.
TEST_F(SettingsFileTest, FallbackFileIsReadAndLeftAloneByTheNextWrite) {
    const std::string old_text = R"({"dark": false, "recent_files": ["/t/a.sor"]})";
    write_text(fallback(), old_text);
    Settings loaded = load_settings(fake.env());
    EXPECT_FALSE(loaded.dark);
    EXPECT_EQ(loaded.recent_files, std::vector<std::string>{"/t/a.sor"});
    loaded.unit = "m";
    save_settings(loaded, fake.env());
    EXPECT_EQ(read_text(fallback()), old_text);
    EXPECT_EQ(load_settings(fake.env()), loaded);
}

struct FallbackCase {
    const char* name;
    // A value for RADIZEZE_VEZADO is a name below root; the test turns it into a full path.
    std::map<std::string, std::string> extra_vars;
    std::string primary_text;  // empty: no primary file
    // Leave primary_text empty with this, as the folder takes the place of the file.
    bool primary_is_folder = false;
    bool expect_fallback = false;
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

// The file fixture is already a gtest fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SettingsFallbackTest : public SettingsFileTest, public ::testing::WithParamInterface<FallbackCase> {};

// The fallback is read when the primary is missing, is a folder or is not UTF-8. A primary that is
// valid text but blank or malformed gives the defaults, and an override or portable mode rules the
// fallback out.
TEST_P(SettingsFallbackTest, WhenTheFallbackIsRead) {
    const FallbackCase& c = GetParam();
    // Joining the override to root keeps "missing.json" from being looked up in whatever folder
    // the tests run in.
    for (const auto& [k, v] : c.extra_vars) fake.vars[k] = (k == "RADIZEZE_VEZADO") ? (root / v).string() : v;
    if (c.primary_is_folder) fs::create_directories(primary());
    if (!c.primary_text.empty()) write_text(primary(), c.primary_text);
    write_text(fallback(), R"({"unit": "kft"})");
    // The unit shows the source: only the fallback says "kft", while "km" is the default.
    EXPECT_EQ(load_settings(fake.env()).unit, c.expect_fallback ? "kft" : "km");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFallbackTest,
    ::testing::Values(FallbackCase{"no_primary", {}, "", false, true},
                      FallbackCase{"primary_not_utf8", {}, "{\"unit\": \"\xff\"}", false, true},
                      FallbackCase{"primary_is_a_folder", {}, "", true, true},
                      FallbackCase{"primary_malformed_gives_defaults", {}, "{\"dark\": 1}", false, false},
                      FallbackCase{"primary_blank_gives_defaults", {}, " \n\n ", false, false},
                      FallbackCase{"override_set", {{"RADIZEZE_VEZADO", "missing.json"}}, "", false, false},
                      FallbackCase{"portable", {{"ROREVIVI_PORTABLE", "1"}}, "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The one fault is the text given for dark; the recent file and the device are valid by themselves
// and are still dropped.
TEST_F(SettingsFileTest, AnyErrorDiscardsEveryValueIncludingRecentFilesAndDevices) {
    write_text(primary(), R"({"recent_files": ["/t/a.sor"], "otdr_devices": [{"name": "FTB"}], "dark": "no"})");
    EXPECT_EQ(load_settings(fake.env()), Settings{});
}

// save_settings writes the record alone; the program writes through
// SettingsWriter, which keeps such a member (settings_merge_test.cpp).
TEST_F(SettingsFileTest, ExtraMemberIsDroppedByTheNextWrite) {
    write_text(primary(), R"({"dark": false, "zoom": 3})");
    Settings s = load_settings(fake.env());
    EXPECT_FALSE(s.dark);
    save_settings(s, fake.env());
    // The raw text is searched, since the parser skips unknown keys and would not show whether one
    // was left.
    EXPECT_EQ(read_text(primary()).find("zoom"), std::string::npos);
}

// "~" alone resolves to the home folder itself, so the settings path names a folder. The folder
// must also stay empty at the end, so a temporary file left by the failed write would fail the
// test.
TEST_F(SettingsFileTest, OverrideNamingTheHomeFolderReadsDefaultsAndWritesNothing) {
    fake.vars["RADIZEZE_VEZADO"] = "~";
    EXPECT_EQ(load_settings(fake.env()), Settings{});
    Settings s;
    s.dark = false;
    save_settings(s, fake.env());  // must not throw or replace the folder
    EXPECT_TRUE(fs::is_directory(root / "home"));
    EXPECT_TRUE(fs::is_empty(root / "home"));
}

// The folders deep and er are not made by this test, so the write has to create them before the
// file.
TEST_F(SettingsFileTest, OverrideFileIsWrittenWithItsFolders) {
    fake.vars["RADIZEZE_VEZADO"] = "~/deep/er/s.json";
    Settings s;
    s.unit = "m";
    save_settings(s, fake.env());
    EXPECT_EQ(load_settings(fake.env()), s);
    EXPECT_TRUE(fs::exists(root / "home" / "deep" / "er" / "s.json"));
}

// The text is also never closed, so it is malformed whatever the depth. A parser that called
// itself once for each bracket would run out of stack; the depth limit stops it after 128 levels.
TEST_F(SettingsFileTest, HundredMegabytesOfNestingNeitherCrashesNorHangs) {
    // 100u << 20 is 104,857,600 opening brackets.
    write_text(primary(), "{\"x\": " + std::string(100u << 20, '['));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(load_settings(fake.env()), Settings{});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));  // a guard against hangs only
}

// The path exists but is a character device and not a regular file. It has to give the defaults,
// and the load has to find that out without reading to an end that never comes.
TEST_F(SettingsFileTest, DeviceFileIsNotReadAsSettings) {
    fake.vars["RADIZEZE_VEZADO"] = "/dev/zero";  // would never end if read
    EXPECT_EQ(load_settings(fake.env()), Settings{});
}

// ---------------------------------------------------------------- what reading found

struct LoadCase {
    const char* name;
    std::optional<std::string> primary_text;  // none: no primary file
    std::optional<std::string> fallback_text;
    // Describes the primary file alone, also when the settings came from the fallback.
    SettingsFileState state;
    bool from_fallback;
    std::string unit;  // of the settings in force
    bool primary_is_folder = false;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class SettingsLoadTest : public SettingsFileTest, public ::testing::WithParamInterface<LoadCase> {};

// The load reports the primary's state, the source of the settings and the primary's path
// separately, because a SettingsWriter built from it needs to know what lies at the place it
// writes to, wherever the settings came from.
TEST_P(SettingsLoadTest, StateOfThePrimaryFileAndWhereTheSettingsCameFrom) {
    const LoadCase& c = GetParam();
    if (c.primary_is_folder) fs::create_directories(primary());
    if (c.primary_text) write_text(primary(), *c.primary_text);
    if (c.fallback_text) write_text(fallback(), *c.fallback_text);
    const SettingsLoad load = load_settings_file(fake.env());
    EXPECT_EQ(load.primary, c.state);
    EXPECT_EQ(load.from_fallback, c.from_fallback);
    EXPECT_EQ(load.settings.unit, c.unit);
    // Holds for the fallback cases too: the path is that of the file to be written, not of the
    // file that was read.
    EXPECT_EQ(load.primary_path, primary());
}

// Blank counts as Read and gives the defaults. Unreadable covers both bad UTF-8 and a wrong type,
// but only bad UTF-8 lets the fallback in. from_fallback is true only if the fallback itself
// parsed: a malformed one leaves it false, with the defaults in force.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoadTest,
    ::testing::Values(
        LoadCase{"nothing", std::nullopt, std::nullopt, SettingsFileState::Missing, false, "km"},
        LoadCase{"read", R"({"unit": "m"})", R"({"unit": "kft"})", SettingsFileState::Read, false, "m"},
        LoadCase{"blank_is_read", " \n", R"({"unit": "kft"})", SettingsFileState::Read, false, "km"},
        LoadCase{"wrong_type", R"({"unit": "m", "dark": "false"})", R"({"unit": "kft"})",
                 SettingsFileState::Unreadable, false, "km"},
        LoadCase{"not_utf8", "{\"unit\": \"\xff\"}", std::nullopt, SettingsFileState::Unreadable, false, "km"},
        LoadCase{"not_utf8_fallback_read", "{\"unit\": \"\xff\"}", R"({"unit": "kft"})",
                 SettingsFileState::Unreadable, true, "kft"},
        LoadCase{"not_utf8_fallback_malformed", "{\"unit\": \"\xff\"}", R"({"unit": 1})",
                 SettingsFileState::Unreadable, false, "km"},
        LoadCase{"missing_fallback_read", std::nullopt, R"({"unit": "kft"})", SettingsFileState::Missing, true, "kft"},
        LoadCase{"missing_fallback_malformed", std::nullopt, R"({"unit": 1})", SettingsFileState::Missing, false,
                 "km"},
        LoadCase{"folder_counts_as_missing", std::nullopt, R"({"unit": "kft"})", SettingsFileState::Missing, true,
                 "kft", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- keeping a file that could not be read

const std::string UNREADABLE_WITH_DEVICES =
    R"({"dark": "false", "otdr_devices": [{"number": 1, "name": "FTB-7", "serial": "S9"}], "recent_files": ["/t/a.sor"]})";

// The copy is made by load_settings_file, not by the first write, and it replaces whatever an
// earlier copy held. The writer is given the load's result and so knows that the copy exists.
TEST_F(SettingsFileTest, UnreadableFileIsKeptWhenReadReplacingAnOlderCopy) {
    write_text(primary(), UNREADABLE_WITH_DEVICES);
    write_text(bad_copy_path(primary()), "an older copy");
    const SettingsLoad load = load_settings_file(fake.env());
    // bad_copy is an optional result: the first check is that a copy was attempted, the second
    // that it succeeded.
    ASSERT_TRUE(load.bad_copy.has_value());
    EXPECT_TRUE(*load.bad_copy);
    EXPECT_EQ(read_text(bad_copy_path(primary())), UNREADABLE_WITH_DEVICES);  // before any write
    SettingsWriter write(load, fake.env());

    Settings s;
    s.unit = "m";
    ASSERT_TRUE(write(s));
    // The ending is added to the whole file name and does not replace ".json".
    EXPECT_EQ(bad_copy_path(primary()).filename(), "config.json.bad");
    EXPECT_EQ(read_text(bad_copy_path(primary())), UNREADABLE_WITH_DEVICES);
    EXPECT_EQ(load_settings(fake.env()), s);

    // The copy is made once: the second write does not copy the file the first one wrote.
    s.unit = "kft";
    ASSERT_TRUE(write(s));
    EXPECT_EQ(read_text(bad_copy_path(primary())), UNREADABLE_WITH_DEVICES);
    EXPECT_EQ(load_settings(fake.env()), s);
}

// A blank file counts as read, so its content is replaced without a copy, like that of a valid
// file.
TEST_F(SettingsFileTest, FileThatWasReadOrMissingIsNotKept) {
    const std::vector<std::optional<std::string>> texts = {R"({"unit": "m"})", " ", std::nullopt};
    for (const std::optional<std::string>& text : texts) {
        // Clears what the round before wrote; otherwise the last round, which needs a missing
        // file, would find one.
        fs::remove_all(root / "appdata");
        if (text) write_text(primary(), *text);
        SettingsWriter write(load_settings_file(fake.env()), fake.env());
        ASSERT_TRUE(write(Settings{}));
        EXPECT_FALSE(fs::exists(bad_copy_path(primary()))) << text.value_or("(none)");
    }
}

// The primary file that could not be read is the one the write replaces, also
// when the fallback file gave the settings; the fallback file stays as it is.
TEST_F(SettingsFileTest, PrimaryIsKeptWhenTheFallbackGaveTheSettings) {
    // The single byte E9 followed by a quote is not valid UTF-8, which makes the primary
    // unreadable and lets the fallback give the settings.
    const std::string primary_text = "{\"unit\": \"caf\xe9\"}";
    const std::string fallback_text = R"({"unit": "kft"})";
    write_text(primary(), primary_text);
    write_text(fallback(), fallback_text);
    const SettingsLoad load = load_settings_file(fake.env());
    ASSERT_TRUE(load.from_fallback);
    SettingsWriter write(load, fake.env());
    ASSERT_TRUE(write(load.settings));
    EXPECT_EQ(read_text(bad_copy_path(primary())), primary_text);
    EXPECT_EQ(read_text(fallback()), fallback_text);
    // Only the file about to be replaced gets a copy; the fallback is never written and needs
    // none.
    EXPECT_FALSE(fs::exists(bad_copy_path(fallback())));
    EXPECT_EQ(load_settings(fake.env()).unit, "kft");
}

// While the copy cannot be made, the primary is the only place that holds the user's devices and
// recent files, so the write has to fail and leave it untouched.
TEST_F(SettingsFileTest, NoWriteWhileTheCopyCannotBeMade) {
    write_text(primary(), UNREADABLE_WITH_DEVICES);
    fs::create_directories(bad_copy_path(primary()));  // a folder where the copy goes
    const SettingsLoad load = load_settings_file(fake.env());
    ASSERT_TRUE(load.bad_copy.has_value());
    // The failure is stored in the load's result, and the writer gives the same reason when it
    // refuses.
    EXPECT_EQ(load.bad_copy->error(), "Is a directory");
    SettingsWriter write(load, fake.env());
    const Status refused = write(Settings{});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Is a directory");
    EXPECT_EQ(read_text(primary()), UNREADABLE_WITH_DEVICES);

    // The same writer is used again: it must still know that a copy is due, make it first and only
    // then replace the primary.
    fs::remove(bad_copy_path(primary()));
    ASSERT_TRUE(write(Settings{}));  // the next write tries again
    EXPECT_EQ(read_text(bad_copy_path(primary())), UNREADABLE_WITH_DEVICES);
    EXPECT_EQ(load_settings_file(fake.env()).primary, SettingsFileState::Read);
}


// The copy fails at load and is still due when the writer runs, but by then its source is gone.
// That must not count as another failure, or the writer would refuse every write from then on.
TEST_F(SettingsFileTest, FileGoneBeforeALateCopyLeavesNothingToKeep) {
    write_text(primary(), UNREADABLE_WITH_DEVICES);
    fs::create_directories(bad_copy_path(primary()));  // the copy cannot be made when read
    SettingsWriter write(load_settings_file(fake.env()), fake.env());
    fs::remove(bad_copy_path(primary()));
    fs::remove(primary());
    ASSERT_TRUE(write(Settings{}));
    EXPECT_FALSE(fs::exists(bad_copy_path(primary())));
    EXPECT_TRUE(fs::exists(primary()));
}

// Two obstacles are tried: a folder at the file's own path, and a file where its parent folder
// should be. The exact reason is compared only for the first; for the second it just has to be
// non-empty.
TEST_F(SettingsFileTest, FailedWriteGivesTheSystemsReason) {
    fs::create_directories(primary());  // a folder in the file's place
    EXPECT_EQ(save_settings(Settings{}, fake.env()).error(), "Is a directory");
    fs::remove(primary());
    // remove takes away a folder only when it is empty and throws otherwise, so a temporary file
    // left by the failed save would end the test here.
    fs::remove(primary().parent_path());
    write_text(primary().parent_path(), "a file in the folder's place");
    const Status refused = save_settings(Settings{}, fake.env());
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().empty());
    EXPECT_EQ(read_text(primary().parent_path()), "a file in the folder's place");
}

// A program started without HOME (a service, "env -i") still finds the user's
// own home folder, and with it the settings; never the folder that is current.
TEST(HomeFolderTest, WithoutTheVariablesTheSystemNamesTheUsersHome) {
    // All four are unset, because any of them could supply a folder and hide the system lookup
    // under test. This test uses the real process environment, not the fake one.
    const test::ScopedEnv home("HOME", std::nullopt), profile("USERPROFILE", std::nullopt),
        appdata("APPDATA", std::nullopt), xdg("XDG_CONFIG_HOME", std::nullopt);
    const std::optional<fs::path> known = known_home_dir(process_env());
    ASSERT_TRUE(known.has_value());
    EXPECT_TRUE(known->is_absolute()) << known->string();
    EXPECT_TRUE(fs::is_directory(*known)) << known->string();
    // With HOME and USERPROFILE unset, home_dir must give the system's answer instead of a
    // relative folder.
    EXPECT_EQ(home_dir(process_env()), *known);
    EXPECT_TRUE(settings_path(process_env()).is_absolute()) << settings_path(process_env()).string();
}

// ---------------------------------------------------------------- writer

TEST(SettingsWriteTest, DefaultRecordByteForByte) {
    // Fixes the key order, the two-space indent, the ".0" on whole doubles, the short form of
    // empty lists and the final line break. A new field or a changed default has to be entered
    // here too.
    EXPECT_EQ(settings_to_json(Settings{}),
              "{\n"
              "  \"unit\": \"km\",\n"
              "  \"show_grid\": true,\n"
              "  \"events_as_points\": true,\n"
              "  \"show_cursors\": true,\n"
              "  \"highlight_breaks\": true,\n"
              "  \"dark\": true,\n"
              "  \"splice_threshold_db\": 0.05,\n"
              "  \"reflection_floor_db\": -65.0,\n"
              "  \"end_threshold_db\": 5.0,\n"
              "  \"paper_size\": \"A4\",\n"
              "  \"detail_report\": false,\n"
              "  \"include_event_table\": true,\n"
              "  \"view_mode\": \"simple\",\n"
              "  \"recent_files\": [],\n"
              "  \"otdr_devices\": [],\n"
              "  \"last_save_dir\": \"\"\n"
              "}\n");
}

// Covers what the default record cannot show: filled lists, nested objects and escaped characters.
TEST(SettingsWriteTest, DevicesRecentFilesAndEscapesByteForByte) {
    Settings s;
    s.unit = "m";
    s.dark = false;
    s.splice_threshold_db = 0.1;
    s.reflection_floor_db = -60.25;
    s.end_threshold_db = 3.0;
    s.recent_files = {"C:\\traces\\a.sor", "/t/\"q\".sor"};
    s.otdr_devices = {OtdrDevice{12, "FTB-1", "S1", "M\x01", "MS", "6.2"}, OtdrDevice{}};
    s.last_save_dir = "/home/u/T\xc3\xa9st";
    EXPECT_EQ(settings_to_json(s),
              "{\n"
              "  \"unit\": \"m\",\n"
              "  \"show_grid\": true,\n"
              "  \"events_as_points\": true,\n"
              "  \"show_cursors\": true,\n"
              "  \"highlight_breaks\": true,\n"
              "  \"dark\": false,\n"
              "  \"splice_threshold_db\": 0.1,\n"
              "  \"reflection_floor_db\": -60.25,\n"
              "  \"end_threshold_db\": 3.0,\n"
              "  \"paper_size\": \"A4\",\n"
              "  \"detail_report\": false,\n"
              "  \"include_event_table\": true,\n"
              "  \"view_mode\": \"simple\",\n"
              "  \"recent_files\": [\n"
              "    \"C:\\\\traces\\\\a.sor\",\n"
              "    \"/t/\\\"q\\\".sor\"\n"
              "  ],\n"
              "  \"otdr_devices\": [\n"
              "    {\n"
              "      \"number\": 12,\n"
              "      \"name\": \"FTB-1\",\n"
              "      \"serial\": \"S1\",\n"
              "      \"module\": \"M\\u0001\",\n"
              "      \"module_serial\": \"MS\",\n"
              "      \"software\": \"6.2\"\n"
              "    },\n"
              "    {\n"
              "      \"number\": 0,\n"
              "      \"name\": \"\",\n"
              "      \"serial\": \"\",\n"
              "      \"module\": \"\",\n"
              "      \"module_serial\": \"\",\n"
              "      \"software\": \"\"\n"
              "    }\n"
              "  ],\n"
              "  \"last_save_dir\": \"/home/u/T\xc3\xa9st\"\n"
              "}\n");
    EXPECT_EQ(parse_settings(settings_to_json(s)), s);
}

TEST(SettingsWriteTest, DoublesReadBackExactly) {
    for (double v : {0.05, -65.0, 5.0, 1e20, -1e-7, 0.1 + 0.2, 123456789.125, 0.0}) {
        Settings s;
        s.end_threshold_db = v;
        const std::string text = settings_to_json(s);
        const auto back = parse_settings(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->end_threshold_db, v) << text;
    }
}

// JSON has no form for NaN, and a bare nan in the file would make the strict reader refuse
// everything, the recent files included. The test asks only that the text reads back and the list
// survives; what the threshold becomes is left open.
TEST(SettingsWriteTest, NonFiniteDoubleStillGivesAReadableFile) {
    Settings s;
    s.recent_files = {"/t/a.sor"};
    s.splice_threshold_db = std::numeric_limits<double>::quiet_NaN();
    const auto back = parse_settings(settings_to_json(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->recent_files, s.recent_files);
}

// File names on disk can hold any bytes, but the reader refuses text that is not UTF-8, so the
// writer has to replace bad bytes before they reach the file.
TEST(SettingsWriteTest, TextThatIsNotUtf8StillGivesAReadableFile) {
    Settings s;
    s.recent_files = {"/t/caf\xE9.sor", "/t/\xC3\xA9t\xC3\xA9.sor"};
    s.last_save_dir = "/t/\xFF\xFE";
    const auto back = parse_settings(settings_to_json(s));
    ASSERT_TRUE(back);
    // E9 announces a longer sequence, but the dot after it does not continue one, so E9 alone
    // becomes U+FFFD (EF BF BD) and the dot stays. The second name is valid and comes back
    // unchanged.
    EXPECT_EQ(back->recent_files, (std::vector<std::string>{"/t/caf\xEF\xBF\xBD.sor", "/t/\xC3\xA9t\xC3\xA9.sor"}));
    // FF and FE can never occur in UTF-8, and each gets its own replacement character: two bytes
    // in, two characters out.
    EXPECT_EQ(back->last_save_dir, "/t/\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace rv
