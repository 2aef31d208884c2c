// Whole-file reading and the atomic writer: contents byte for byte, the operating
// system's messages, and an earlier file left as it was when a write fails.
// What only one system can show is in fileio_system_test.cpp and its _win side.
#include "core/fileio/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/fileio/file_info.h"
#include "core/fileio/own_folder.h"
#include "core/fileio/utf8_path.h"
#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using ByteList = std::vector<std::uint8_t>;

ByteList pattern(std::size_t n) {
    ByteList b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    return b;
}

void put_raw(const fs::path& p, const ByteList& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Every name in the folder, so that a left-over temporary file shows.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(utf8_text(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReadFile, WholeContentsAtAnySize) {
    const fs::path dir = test::temp_dir("read");
    // Empty, one byte, around the 64 KiB chunk the reader uses, and several chunks.
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                                std::size_t{65537}, std::size_t{300000}}) {
        const fs::path p = dir / std::to_string(n);
        const ByteList b = pattern(n);
        put_raw(p, b);
        auto got = read_file(p.string());
        ASSERT_TRUE(got) << n << ": " << got.error();
        EXPECT_EQ(*got, b) << n;
    }
}

TEST(ReadFile, FailuresGiveTheSystemText) {
    const fs::path dir = test::temp_dir("read-fail");
    EXPECT_EQ(read_file((dir / "missing").string()).error(), "No such file or directory");
    EXPECT_EQ(read_file(dir.string()).error(), "Is a directory");
    EXPECT_EQ(read_file((dir / "missing" / "x").string()).error(), "No such file or directory");
    put_raw(dir / "file", pattern(3));
    EXPECT_EQ(read_file((dir / "file" / "x").string()).error(), "Not a directory");
}

TEST(WriteFileAtomic, CreatesAndReplacesWithoutLeavingATemporaryFile) {
    const fs::path dir = test::temp_dir("write");
    const fs::path p = dir / "out.sor";
    const ByteList first = pattern(100000);
    ASSERT_TRUE(write_file_atomic(p.string(), first));
    EXPECT_EQ(*read_file(p.string()), first);
    ASSERT_TRUE(write_file_atomic(p.string(), std::string("short")));
    EXPECT_EQ(*read_file(p.string()), (ByteList{'s', 'h', 'o', 'r', 't'}));

    ASSERT_TRUE(write_file_atomic(p.string(), ByteList{}));
    EXPECT_TRUE(read_file(p.string())->empty());
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"out.sor"});

    // A bare file name lands in the current folder.
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    EXPECT_TRUE(write_file_atomic("here.txt", std::string("x")));
    fs::current_path(old);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"here.txt", "out.sor"}));
}

TEST(WriteFileAtomic, WritingThroughALinkUpdatesTheFileItPointsTo) {
    const fs::path dir = test::temp_dir("link");
    fs::create_directory(dir / "real");
    const fs::path target = dir / "real" / "a.sor";
    ASSERT_TRUE(write_file_atomic(target.string(), std::string("old")));
    const fs::path link = dir / "a-link.sor";
    if (!test::make_file_symlink(target, link)) GTEST_SKIP() << "no symbolic links here";
    ASSERT_TRUE(write_file_atomic(link.string(), std::string("new")));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(*read_file(target.string()), (ByteList{'n', 'e', 'w'}));
    EXPECT_EQ(names_in(dir / "real"), std::vector<std::string>{"a.sor"});
}

TEST(WriteFileAtomic, ALinkToReplaceIsReplacedAndItsTargetKept) {
    const fs::path dir = test::temp_dir("link-replaced");
    const fs::path target = dir / "precious.txt";
    put_raw(target, ByteList{'o', 'l', 'd'});
    fs::permissions(target, fs::perms::owner_read);  // read-only: the link is replaced all the same
    const fs::path link = dir / "print.pdf";
    if (!test::make_file_symlink(target, link)) GTEST_SKIP() << "no symbolic links here";
    ASSERT_TRUE(write_file_atomic(link.string(), std::string("new"), AtLink::Replace));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(*read_file(link.string()), (ByteList{'n', 'e', 'w'}));
    EXPECT_EQ(*read_file(target.string()), (ByteList{'o', 'l', 'd'}));
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"precious.txt", "print.pdf"}));
    fs::permissions(target, fs::perms::owner_all);
}

TEST(WriteFileAtomic, AnyNameTheFolderAcceptsIsWritten) {
    const fs::path dir = test::temp_dir("long-names");
    const std::size_t limit = file_name_limit(utf8_text(dir));
    ASSERT_GE(limit, 250u);
    // Up to the folder's limit, in ASCII and in two-byte characters (the temporary
    // name's stem must not end inside one); two names that share their first 243
    // bytes get temporary files of their own.
    const std::size_t stem = limit - 4;
    std::string two_byte;
    while (two_byte.size() + 2 <= stem) two_byte += "\xC3\xA9";
    std::string shifted(1, 'x');  // the characters' boundaries one byte later
    while (shifted.size() + 2 <= stem) shifted += "\xC3\xA9";
    const std::vector<std::string> names = {std::string(246, 'n') + ".sor", std::string(stem, 'm') + ".sor",
                                            std::string(stem - 1, 'm') + ".sor", two_byte + ".sor",
                                            shifted + ".sor"};
    std::vector<std::string> expected;
    for (std::size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k].size());
        const ByteList contents = pattern(1000 + k);
        const std::string path = utf8_text(dir) + "/" + names[k];
        ASSERT_TRUE(write_file_atomic(path, contents));
        ASSERT_TRUE(write_file_atomic(path, contents));  // replaced in place
        EXPECT_EQ(*read_file(path), contents);
        expected.push_back(names[k]);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir), expected);

    // One byte past the limit is the system's refusal, and nothing stays behind.
    const std::string too_long = std::string(limit - 3, 'z') + ".sor";
    EXPECT_EQ(write_file_atomic((dir / too_long).string(), std::string("x")).error(), "File name too long");
    EXPECT_EQ(names_in(dir), expected);
}

TEST(WriteFileAtomic, FailureLeavesTheEarlierFileAndNoTemporaryFile) {
    const fs::path dir = test::temp_dir("write-fail");
    EXPECT_EQ(write_file_atomic((dir / "no" / "such" / "x.sor").string(), std::string("x")).error(),
              "No such file or directory");

    // A folder in the target's place is not replaced.
    const fs::path folder = dir / "folder.sor";
    fs::create_directory(folder);
    put_raw(folder / "inside", pattern(3));
    EXPECT_EQ(write_file_atomic(folder.string(), std::string("x")).error(), "Is a directory");
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"inside"});
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"folder.sor"});

    // A file where a folder should be.
    put_raw(dir / "plain", pattern(3));
    EXPECT_EQ(write_file_atomic((dir / "plain" / "x.sor").string(), std::string("x")).error(), "Not a directory");
    EXPECT_EQ(*read_file((dir / "plain").string()), pattern(3));
}

// The temporary folder pointed at a fresh folder of the test's own, where the
// private folder for copies of earlier contents is made.
struct OwnTemporaryFolder {
    fs::path dir = test::temp_dir("private-tmp");
    test::ScopedEnv tmpdir{"TMPDIR", utf8_text(dir)};
    test::ScopedEnv tmp{"TMP", utf8_text(dir)};
    // What the private folder holds; empty when no copy stayed.
    std::vector<std::string> kept() const {
        auto folder = private_temp_folder();
        return folder ? names_in(utf8_path(*folder)) : std::vector<std::string>{"(no private folder)"};
    }
};

// A file with a second name: a rename would leave the other name on the
// earlier contents, so the new ones go into the file itself, shorter or longer.
TEST(WriteFileAtomic, AFileWithOtherHardLinksIsWrittenWhereItIs) {
    const OwnTemporaryFolder tmp;
    const fs::path dir = test::temp_dir("hard-links");
    put_raw(dir / "a.sor", pattern(5000));
    std::error_code ec;
    fs::create_hard_link(dir / "a.sor", dir / "b.sor", ec);
    if (ec) GTEST_SKIP() << "no hard links here: " << ec.message();
    const std::string identity = file_stamp(utf8_text(dir / "a.sor")).value().identity;
    for (const std::size_t size : {300u, 9000u, 0u}) {
        ASSERT_TRUE(write_file_atomic(utf8_text(dir / (size == 9000 ? "b.sor" : "a.sor")), pattern(size)));
        EXPECT_EQ(*read_file(utf8_text(dir / "a.sor")), pattern(size)) << size;
        EXPECT_EQ(*read_file(utf8_text(dir / "b.sor")), pattern(size)) << size;
        EXPECT_EQ(file_stamp(utf8_text(dir / "b.sor")).value().identity, identity) << size;
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"a.sor", "b.sor"})) << size;
        EXPECT_TRUE(tmp.kept().empty()) << size;  // the copy of the earlier contents is gone
    }

    // A file the program names itself in a shared folder is never written
    // through a link, a hard one neither: the name gets a file of its own.
    ASSERT_TRUE(write_file_atomic(utf8_text(dir / "a.sor"), pattern(7), AtLink::Replace));
    EXPECT_EQ(*read_file(utf8_text(dir / "a.sor")), pattern(7));
    EXPECT_EQ(*read_file(utf8_text(dir / "b.sor")), pattern(0));
}

TEST(WriteFileAtomic, NamesBeyondAsciiAreWrittenReadAndListedAsGiven) {
    // The path texts are UTF-8; the file system must see the same characters.
    const std::string folder = utf8_text(test::temp_dir("names")) + "/\u03a9 \u20ac";
    const std::string path = folder + "/caf\u00e9 \u03a9 \u20ac \U0001f600.sor";
    fs::create_directory(utf8_path(folder));
    ASSERT_TRUE(write_file_atomic(path, std::string("first")));
    ASSERT_TRUE(write_file_atomic(path, std::string("second")));
    EXPECT_EQ(*read_file(path), (ByteList{'s', 'e', 'c', 'o', 'n', 'd'}));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(utf8_path(folder))) names.push_back(utf8_text(e.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{"caf\u00e9 \u03a9 \u20ac \U0001f600.sor"});
}

}  // namespace
}  // namespace rv
