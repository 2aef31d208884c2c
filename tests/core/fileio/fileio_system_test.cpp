// The atomic writer and the reader on POSIX systems: file modes, and the
// failures that permission bits cause.
#include "core/fileio/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "tests/support/platform.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using ByteList = std::vector<std::uint8_t>;

// Masking with 07777 drops the file type bits, so the result compares directly with an octal mode.
// If stat fails, the check is recorded and the zeroed struct gives 0.
mode_t mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(WriteFileAtomicModes, ANewFileGetsTheUsualModeAndAReplacedOneKeepsItsOwn) {
    const fs::path p = test::temp_dir("modes") / "out.sor";
    ASSERT_TRUE(write_file_atomic(p.string(), std::string("first")));
    // The mask can only be read by setting it, so it is zeroed and put straight back. With a mask
    // of 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(mode_of(p), 0666 & ~mask);

    ::chmod(p.c_str(), 0640);
    ASSERT_TRUE(write_file_atomic(p.string(), std::string("short")));
    EXPECT_EQ(*read_file(p.string()), (ByteList{'s', 'h', 'o', 'r', 't'}));
    EXPECT_EQ(mode_of(p), 0640u);
}

TEST(FileAccessDenied, UnreadableFileAndUnwritableFolder) {
    if (!test::permissions_lock_out()) GTEST_SKIP() << "permission bits do not keep this process out";
    const fs::path dir = test::temp_dir("denied");
    const fs::path locked = dir / "locked";
    std::ofstream(locked) << "0123456789";
    ::chmod(locked.c_str(), 0);
    EXPECT_EQ(read_file(locked.string()).error(), "Permission denied");

    // A folder that cannot be written to: the earlier file stays whole.
    const fs::path ro = dir / "ro";
    fs::create_directory(ro);
    // This has to come before the folder loses its write bits.
    ASSERT_TRUE(write_file_atomic((ro / "keep.sor").string(), std::string("earlier")));
    ::chmod(ro.c_str(), 0555);
    // The folder alone causes this refusal: 0555 allows looking up keep.sor, but not creating or
    // renaming an entry beside it.
    EXPECT_EQ(write_file_atomic((ro / "keep.sor").string(), std::string("later")).error(), "Permission denied");
    ::chmod(ro.c_str(), 0755);
    EXPECT_EQ(*read_file((ro / "keep.sor").string()), (ByteList{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    // One entry means that the failed write left no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(ro), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace rv
