// Whether two paths name one file: by the file on disk when both exist, by the
// absolute path otherwise. What only Windows shows is in same_file_windows_test_win.cpp.
#include "core/fileio/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/fileio/utf8_path.h"
#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

// Runs each test inside a fresh folder holding two separate files and an empty `sub`, so relative
// names and names built by at() lead to the same place.
class SameFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::temp_dir("same-file");
        // `sub` has to exist: POSIX systems look it up on disk even when ".." follows it at once.
        fs::create_directories(dir / "sub");
        std::ofstream(dir / "a.sor") << "a";
        std::ofstream(dir / "b.sor") << "b";
        // The current folder belongs to the whole process, so it is saved before the change and
        // put back in TearDown for later tests.
        old_cwd = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override { fs::current_path(old_cwd); }
    // Joined as text, so dots and doubled slashes in `rest` reach the tested function as written.
    std::string at(const std::string& rest) const { return utf8_text(dir) + "/" + rest; }

    fs::path dir;
    fs::path old_cwd;
};

TEST_F(SameFile, SpellingsOfOneFile) {
    const std::string a = at("a.sor");
    const std::string spellings[] = {"a.sor", "./a.sor", "sub/../a.sor", at("./a.sor"), at("sub/../a.sor"),
                                     utf8_text(dir) + "//a.sor"};
    for (const std::string& s : spellings) {
        EXPECT_TRUE(same_file(s, a)) << s;
        EXPECT_TRUE(same_file(a, s)) << s;
    }
}

TEST_F(SameFile, LinksLeadToTheFile) {
    if (!test::make_file_symlink(dir / "a.sor", dir / "link.sor")) GTEST_SKIP() << "no symbolic links here";
    EXPECT_TRUE(same_file(at("link.sor"), at("a.sor")));
    EXPECT_FALSE(same_file(at("link.sor"), at("b.sor")));
    std::error_code ec;
    // A hard link has no target to follow; only the identity of the file on disk shows that both
    // names are one file.
    fs::create_hard_link(dir / "b.sor", dir / "hard.sor", ec);
    if (!ec) {
        EXPECT_TRUE(same_file(at("hard.sor"), at("b.sor")));
    }
}

TEST_F(SameFile, OtherFilesAndMissingOnes) {
    EXPECT_FALSE(same_file(at("a.sor"), at("b.sor")));
    EXPECT_FALSE(same_file(at("a.sor"), at("none.sor")));
    // Neither exists: the absolute paths decide.
    EXPECT_TRUE(same_file("none.sor", at("sub/../none.sor")));
    // The folder is missing too, so "gone//./x.sor" can only be reduced to "gone/x.sor" as text.
    EXPECT_TRUE(same_file(at("gone/x.sor"), at("gone//./x.sor")));
    EXPECT_FALSE(same_file("none.sor", "none2.sor"));
    // An empty path names no file, so even two equal empty texts do not match.
    EXPECT_FALSE(same_file("", ""));
    EXPECT_FALSE(same_file("", at("a.sor")));
}

TEST_F(SameFile, AbsolutePathIsNormalisedWithoutFollowingLinks) {
    const fs::path want = dir / "a.sor";
    EXPECT_EQ(utf8_path(absolute_path("a.sor")), want);
    EXPECT_EQ(utf8_path(absolute_path("./sub/../a.sor")), want);
    // The trailing slash must go, as std::filesystem compares "sub/" and "sub" as different paths.
    EXPECT_EQ(utf8_path(absolute_path(at("sub/"))), dir / "sub");
    if (test::make_file_symlink(dir / "a.sor", dir / "link.sor")) {
        EXPECT_EQ(utf8_path(absolute_path("link.sor")), dir / "link.sor");
    }
}

}  // namespace
}  // namespace rv
