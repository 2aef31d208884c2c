// File metadata before reading: size, folder or not, links followed, and the
// operating system's messages; the stamp that tells another version of a file.
#include "core/fileio/file_info.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/fileio/utf8_path.h"
#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

TEST(FileInfo, SizeFolderAndFailures) {
    const fs::path dir = test::temp_dir("info");
    const std::string file = utf8_text(dir / "caf\u00e9 \u03a9.sor");
    // The stream is a temporary, closed at the end of this statement, so all 70000 bytes are in
    // the file before its size is asked for.
    std::ofstream(utf8_path(file), std::ios::binary) << std::string(70000, 'x');
    const auto info = file_info(file);
    ASSERT_TRUE(info) << info.error();
    EXPECT_FALSE(info->is_folder);
    EXPECT_EQ(info->size, 70000u);

    const auto folder = file_info(utf8_text(dir));
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_TRUE(folder->is_folder);

    EXPECT_EQ(file_info(utf8_text(dir / "missing")).error(), "No such file or directory");
    EXPECT_EQ(file_info(utf8_text(dir / "missing" / "x")).error(), "No such file or directory");
    // A path that goes on below a regular file gets a message of its own, because its parent
    // exists but is no folder. The empty path counts as missing.
    EXPECT_EQ(file_info(file + "/x").error(), "Not a directory");
    EXPECT_EQ(file_info("").error(), "No such file or directory");
}

TEST(FileInfo, ALinkGivesWhatItPointsTo) {
    const fs::path dir = test::temp_dir("info-link");
    std::ofstream(dir / "target.sor", std::ios::binary) << "12345";
    if (!test::make_file_symlink(dir / "target.sor", dir / "link.sor")) GTEST_SKIP() << "no symbolic links here";
    const auto info = file_info(utf8_text(dir / "link.sor"));
    ASSERT_TRUE(info) << info.error();
    // 5 is the length of the target's contents; the link's own size would be another number on
    // POSIX, the length of the path it stores.
    EXPECT_EQ(info->size, 5u);
}

// Another program's write, in each of the ways it can leave the file: the
// stamp taken before differs from the one after.
TEST(FileStamp, AnotherVersionOfTheFileHasAnotherStamp) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
    } cases[] = {
        {"written over in place, same size, later time",
         [](const fs::path& p) {
             // "OTHER!" has six bytes like "first!", so the size gives nothing away and the later
             // time has to.
             std::ofstream(p, std::ios::binary) << "OTHER!";
             fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(5));
         }},
        {"grown, its time put back",
         [](const fs::path& p) {
             // The time is read before the write and set again after it, so the growth from 6 to
             // 10 bytes must show even though the modification time is the old one.
             const auto time = fs::last_write_time(p);
             std::ofstream(p, std::ios::binary | std::ios::app) << "more";
             fs::last_write_time(p, time);
         }},
        {"replaced by another file of its size and time",
         [](const fs::path& p) {
             // Size and modification time both match here, so a stamp made of these two alone
             // would miss the change. The time is set before the rename, which then puts a
             // different file under the old name.
             const auto time = fs::last_write_time(p);
             const fs::path other = p.parent_path() / "other.tmp";
             std::ofstream(other, std::ios::binary) << "OTHER!";
             fs::last_write_time(other, time);
             fs::rename(other, p);
         }},
    };
    for (const Case& c : cases) {
        const fs::path dir = test::temp_dir("stamp");
        const fs::path p = dir / "a.sor";
        std::ofstream(p, std::ios::binary) << "first!";
        // A file made earlier: a change a moment later may fall in the same tick.
        fs::last_write_time(p, fs::last_write_time(p) - std::chrono::hours(1));
        const auto seen = file_stamp(utf8_text(p));
        ASSERT_TRUE(seen) << seen.error();
        EXPECT_EQ(seen->size, 6u);
        // A stamp that varied between two reads of an untouched file would report changes that
        // never happened, and the comparison after the change would prove nothing.
        EXPECT_EQ(file_stamp(utf8_text(p)), seen) << "read twice, unchanged: " << c.what;
        c.change(p);
        const auto now = file_stamp(utf8_text(p));
        ASSERT_TRUE(now) << now.error();
        EXPECT_NE(*now, *seen) << c.what;
    }
    const fs::path dir = test::temp_dir("stamp-gone");
    EXPECT_EQ(file_stamp(utf8_text(dir / "missing.sor")).error(), "No such file or directory");
    std::ofstream(dir / "target.sor") << "x";
    // The stamp follows the link, so a change to the target also shows when the file is named
    // through its link. Where no link can be made, only this last check is left out.
    if (test::make_file_symlink(dir / "target.sor", dir / "link.sor")) {
        EXPECT_EQ(file_stamp(utf8_text(dir / "link.sor")), file_stamp(utf8_text(dir / "target.sor")));
    }
}

}  // namespace
}  // namespace rv
