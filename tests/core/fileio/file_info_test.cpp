// File metadata before reading: size, folder or not, links followed, and the
// operating system's messages.
#include "core/fileio/file_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/fileio/utf8_path.h"
#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

TEST(FileInfo, SizeFolderAndFailures) {
    const fs::path dir = test::temp_dir("info");
    // Accented and Greek letters in the name check that the path survives the trip through UTF-8
    // text.
    const std::string file = utf8_text(dir / "caf\u00e9 \u03a9.sor");
    // The temporary stream closes at the end of this statement, so all 70000 bytes are written
    // before the size is read. That size is also too large for 16 bits.
    std::ofstream(utf8_path(file), std::ios::binary) << std::string(70000, 'x');
    const auto info = file_info(file);
    ASSERT_TRUE(info) << info.error();
    EXPECT_FALSE(info->is_folder);
    EXPECT_EQ(info->size, 70000u);

    const auto folder = file_info(utf8_text(dir));
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_TRUE(folder->is_folder);

    EXPECT_EQ(file_info(utf8_text(dir / "missing")).error(), "No such file or directory");
    // A missing parent folder reads the same as a missing file, but a path that goes through an
    // existing file gives "Not a directory".
    EXPECT_EQ(file_info(utf8_text(dir / "missing" / "x")).error(), "No such file or directory");
    EXPECT_EQ(file_info(file + "/x").error(), "Not a directory");
    EXPECT_EQ(file_info("").error(), "No such file or directory");
}

TEST(FileInfo, ALinkGivesWhatItPointsTo) {
    const fs::path dir = test::temp_dir("info-link");
    std::ofstream(dir / "target.sor", std::ios::binary) << "12345";
    // Some systems do not let the test create links, and it is then skipped, not failed.
    if (!test::make_file_symlink(dir / "target.sor", dir / "link.sor")) GTEST_SKIP() << "no symbolic links here";
    const auto info = file_info(utf8_text(dir / "link.sor"));
    ASSERT_TRUE(info) << info.error();
    // 5 is the length of the target's content, not a size of the link itself.
    EXPECT_EQ(info->size, 5u);
}

}  // namespace
}  // namespace rv
