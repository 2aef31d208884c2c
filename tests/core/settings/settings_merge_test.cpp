// Two instances of the program share one settings file: each write puts only
// what its instance changed onto the file as it is now, and keeps the members
// the program does not know.
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/core/settings/settings_fixture.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

using List = std::vector<std::string>;

using test::read_text;
using test::write_text;

List numbered(const std::string& prefix, int n) {
    List out;
    for (int k = 0; k < n; ++k) out.push_back(prefix + std::to_string(k));
    return out;
}

// ---------------------------------------------------------------- the recent files this instance added

struct RecentCase {
    const char* name;
    List baseline;
    List current;
    List added;
};

void PrintTo(const RecentCase& c, std::ostream* os) { *os << c.name; }

class NewRecentFilesTest : public ::testing::TestWithParam<RecentCase> {};

TEST_P(NewRecentFilesTest, FrontPartBeforeTheBaselinesOrder) {
    const RecentCase& c = GetParam();
    EXPECT_EQ(new_recent_files(c.baseline, c.current), c.added);
}

List with_front(List front, const List& rest, std::size_t keep) {
    for (std::size_t k = 0; k < keep; ++k) front.push_back(rest[k]);
    return front;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewRecentFilesTest,
    ::testing::Values(RecentCase{"unchanged", {"a", "b", "c"}, {"a", "b", "c"}, {}},
                      RecentCase{"one_opened", {"a", "b", "c"}, {"d", "a", "b", "c"}, {"d"}},
                      RecentCase{"first_of_an_empty_list", {}, {"a"}, {"a"}},
                      RecentCase{"an_entry_moved_to_the_front", {"a", "b", "c"}, {"c", "a", "b"}, {"c"}},
                      RecentCase{"the_second_moved_to_the_front", {"a", "b"}, {"b", "a"}, {"b"}},
                      RecentCase{"two_opened", {"a", "b", "c"}, {"e", "d", "a", "b", "c"}, {"e", "d"}},
                      RecentCase{"opened_into_a_full_list", numbered("/o/", 12),
                                 with_front({"/n/1"}, numbered("/o/", 12), 11), {"/n/1"}},
                      RecentCase{"reopened_and_opened", {"a", "b", "c"}, {"d", "b", "a", "c"}, {"d", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- merging onto the file

Settings with(auto change) {
    Settings s;
    change(s);
    return s;
}

struct MergeCase {
    const char* name;
    Settings baseline;  // what this instance read
    Settings current;   // what it holds now
    Settings on_disk;   // the file now
    Settings merged;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeSettingsTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeSettingsTest, OnlyWhatThisInstanceChanged) {
    const MergeCase& c = GetParam();
    const Settings got = merge_settings(c.baseline, c.current, c.on_disk);
    EXPECT_EQ(got, c.merged) << settings_to_json(got);
}

const OtdrDevice DEVICE{7, "FTB-7", "S9", "M1", "MS1", "2.1"};

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeSettingsTest,
    ::testing::Values(
        // The other instance switched the theme and added a device; this one opened a file.
        MergeCase{"an_open_onto_the_others_theme_and_devices", with([](Settings& s) { s.recent_files = {"/t/a"}; }),
                  with([](Settings& s) { s.recent_files = {"/t/b", "/t/a"}; }),
                  with([](Settings& s) {
                      s.dark = false;
                      s.otdr_devices = {DEVICE};
                      s.recent_files = {"/t/c", "/t/a"};
                  }),
                  with([](Settings& s) {
                      s.dark = false;
                      s.otdr_devices = {DEVICE};
                      s.recent_files = {"/t/b", "/t/c", "/t/a"};
                  })},
        MergeCase{"nothing_changed_gives_the_file", Settings{}, Settings{},
                  with([](Settings& s) {
                      s.unit = "kft";
                      s.recent_files = {"/t/c"};
                      s.last_save_dir = "/t";
                  }),
                  with([](Settings& s) {
                      s.unit = "kft";
                      s.recent_files = {"/t/c"};
                      s.last_save_dir = "/t";
                  })},
        MergeCase{"the_same_field_changed_by_both_is_this_instances", Settings{},
                  with([](Settings& s) { s.unit = "m"; }), with([](Settings& s) { s.unit = "kft"; }),
                  with([](Settings& s) { s.unit = "m"; })},
        MergeCase{"a_switch_changed_in_memory_goes_with_the_next_write", Settings{},
                  with([](Settings& s) {
                      s.show_grid = false;
                      s.last_save_dir = "/saved";
                  }),
                  with([](Settings& s) { s.splice_threshold_db = 0.2; }),
                  with([](Settings& s) {
                      s.show_grid = false;
                      s.last_save_dir = "/saved";
                      s.splice_threshold_db = 0.2;
                  })},
        MergeCase{"devices_are_one_field", with([](Settings& s) { s.otdr_devices = {DEVICE}; }),
                  Settings{}, with([](Settings& s) { s.otdr_devices = {DEVICE, OtdrDevice{8, "OTDR-2", "", "", "", ""}}; }),
                  Settings{}},
        MergeCase{"the_files_spelling_of_a_new_entry_goes", Settings{},
                  with([](Settings& s) { s.recent_files = {"/t/x.sor"}; }),
                  with([](Settings& s) { s.recent_files = {"/t/./x.sor", "/t/y.sor"}; }),
                  with([](Settings& s) { s.recent_files = {"/t/x.sor", "/t/y.sor"}; })},
        MergeCase{"cut_to_twelve_after_an_open", Settings{},
                  with([](Settings& s) { s.recent_files = {"/n/0", "/n/1"}; }),
                  with([](Settings& s) { s.recent_files = numbered("/o/", 12); }),
                  with([](Settings& s) { s.recent_files = with_front({"/n/0", "/n/1"}, numbered("/o/", 12), 10); })},
        MergeCase{"a_long_list_of_the_file_stays_without_an_open", Settings{},
                  with([](Settings& s) { s.dark = false; }),
                  with([](Settings& s) { s.recent_files = numbered("/o/", 14); }),
                  with([](Settings& s) {
                      s.dark = false;
                      s.recent_files = numbered("/o/", 14);
                  })}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- members the program does not know

TEST(UnknownMembersTest, KeptAsTheyAreAfterTheKnownKeys) {
    const std::string text = "{\"zoom\": 3, \"dark\": false, \"future\": {\"a\": [1, 2.5, \"caf\xc3\xa9\"], \"b\": {}},"
                             " \"empty\": [], \"note\": \"x\\\"y\"}";
    const std::vector<KeptMember> kept = unknown_members(text);
    ASSERT_EQ(kept.size(), 4u);
    Settings s;
    s.dark = false;
    const std::string written = settings_to_json(s, kept);
    const std::string tail = "  \"last_save_dir\": \"\",\n"
                             "  \"zoom\": 3,\n"
                             "  \"future\": {\n"
                             "    \"a\": [\n"
                             "      1,\n"
                             "      2.5,\n"
                             "      \"caf\xc3\xa9\"\n"
                             "    ],\n"
                             "    \"b\": {}\n"
                             "  },\n"
                             "  \"empty\": [],\n"
                             "  \"note\": \"x\\\"y\"\n"
                             "}\n";
    ASSERT_GE(written.size(), tail.size());
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail) << written;
    EXPECT_EQ(parse_settings(written), s);
    EXPECT_EQ(unknown_members(written), kept);  // and again after the next write
}

TEST(UnknownMembersTest, NoneWhereThereIsNoObjectToKeepThemIn) {
    EXPECT_TRUE(unknown_members(R"(["m", false])").empty());                 // the array form
    EXPECT_TRUE(unknown_members(R"({"zoom": 3, "dark": "no"})").empty());   // refused as a whole
    EXPECT_TRUE(unknown_members(R"({"unit": "m", "dark": false})").empty());  // all known
}

// ---------------------------------------------------------------- two instances on one file

class TwoInstancesTest : public test::SettingsFileFixture {
protected:
    fs::path file() const { return primary(); }
};

TEST_F(TwoInstancesTest, EachWritesItsChangesOntoTheOthers) {
    write_text(file(), "{\"recent_files\": [\"/t/old.sor\"], \"window\": {\"x\": 10}}");
    // Both start from the same file.
    const SettingsLoad load = load_settings_file(fake.env());
    SettingsWriter first(load, fake.env());
    SettingsWriter second(load, fake.env());
    Settings a = load.settings;
    Settings b = load.settings;

    // The first switches the theme and adds a device.
    a.dark = false;
    a.otdr_devices = {DEVICE};
    ASSERT_TRUE(first(a));
    // A minute later the second opens a file with its old theme and no devices.
    b.recent_files.insert(b.recent_files.begin(), "/t/b.sor");
    ASSERT_TRUE(second(b));
    Settings on_disk = load_settings(fake.env());
    EXPECT_FALSE(on_disk.dark);
    EXPECT_EQ(on_disk.otdr_devices, std::vector<OtdrDevice>{DEVICE});
    EXPECT_EQ(on_disk.recent_files, (List{"/t/b.sor", "/t/old.sor"}));

    // The first opens a file too: the second's entry stays behind its own.
    a.recent_files.insert(a.recent_files.begin(), "/t/a.sor");
    ASSERT_TRUE(first(a));
    // The second changes the unit in its Settings dialog; its theme is not a change.
    b.unit = "m";
    ASSERT_TRUE(second(b));
    on_disk = load_settings(fake.env());
    EXPECT_FALSE(on_disk.dark);
    EXPECT_EQ(on_disk.unit, "m");
    EXPECT_EQ(on_disk.otdr_devices, std::vector<OtdrDevice>{DEVICE});
    EXPECT_EQ(on_disk.recent_files, (List{"/t/a.sor", "/t/b.sor", "/t/old.sor"}));
    // Through every write the member the program does not know stayed as it was.
    EXPECT_EQ(unknown_members(read_text(file())), (std::vector<KeptMember>{{"window", "{\n    \"x\": 10\n  }"}}));
}

TEST_F(TwoInstancesTest, AFailedWriteIsTriedAgainWithTheSameChanges) {
    const SettingsLoad load = load_settings_file(fake.env());
    SettingsWriter writer(load, fake.env());
    Settings s = load.settings;
    s.unit = "kft";
    fs::create_directories(file());  // a folder where the file goes
    ASSERT_FALSE(writer(s));
    fs::remove(file());
    // Meanwhile another instance wrote its theme.
    Settings other;
    other.dark = false;
    ASSERT_TRUE(save_settings(other, fake.env()));
    ASSERT_TRUE(writer(s));
    const Settings on_disk = load_settings(fake.env());
    EXPECT_EQ(on_disk.unit, "kft");
    EXPECT_FALSE(on_disk.dark);
}

// A blank or missing file has nothing to keep: the record is written whole,
// and no copy of it is made.
TEST_F(TwoInstancesTest, BlankOrMissingFileTakesTheWholeRecord) {
    for (const bool blank : {true, false}) {
        fs::remove_all(root / "appdata");
        write_text(file(), R"({"unit": "kft"})");
        const SettingsLoad load = load_settings_file(fake.env());
        SettingsWriter writer(load, fake.env());
        if (blank) {
            write_text(file(), " \n");
        } else {
            fs::remove(file());
        }
        Settings s = load.settings;
        s.dark = false;
        ASSERT_TRUE(writer(s));
        EXPECT_EQ(read_text(file()), settings_to_json(s)) << blank;
        EXPECT_FALSE(fs::exists(bad_copy_path(file()))) << blank;
    }
}

// A file spoilt after the start (edited by hand) is kept before the write
// replaces it, as one found spoilt at the start is.
TEST_F(TwoInstancesTest, FileSpoiltSinceTheStartIsKeptBeforeItIsReplaced) {
    write_text(file(), R"({"unit": "kft"})");
    const SettingsLoad load = load_settings_file(fake.env());
    SettingsWriter writer(load, fake.env());
    const std::string spoilt = R"({"unit": "m", "dark": "no"})";
    write_text(file(), spoilt);
    Settings s = load.settings;
    s.show_grid = false;
    ASSERT_TRUE(writer(s));
    EXPECT_EQ(read_text(bad_copy_path(file())), spoilt);
    EXPECT_EQ(load_settings(fake.env()), s);
}

}  // namespace
}  // namespace rv
