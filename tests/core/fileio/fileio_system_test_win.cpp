// The atomic writer and the reader on Windows: a file that another program
// holds open, or that is marked read-only, is neither read past its sharing
// rules nor replaced, and the earlier file stays as it was.
#include "core/fileio/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include <windows.h>

#include "core/fileio/win32_text.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using ByteList = std::vector<std::uint8_t>;

const ByteList EARLIER{'e', 'a', 'r', 'l', 'i', 'e', 'r'};

// A handle held the way another program might hold the file.
struct HeldOpen {
    HANDLE h;
    HeldOpen(const fs::path& p, DWORD share)
        : h(::CreateFileW(p.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() { ::CloseHandle(h); }
};

std::size_t entries_in(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(FileAccessDenied, AFileHeldWithoutSharingIsNotRead) {
    const fs::path p = test::temp_dir("held-read") / "a.sor";
    ASSERT_TRUE(write_file_atomic(p.string(), EARLIER));
    HeldOpen other(p, 0);
    ASSERT_NE(other.h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(read_file(p.string()).error(), FILE_IN_USE_MESSAGE);
}

TEST(FileAccessDenied, AFileHeldOpenIsNotReplacedAndNoTemporaryFileStays) {
    const fs::path dir = test::temp_dir("held-write");
    const fs::path p = dir / "a.sor";
    ASSERT_TRUE(write_file_atomic(p.string(), EARLIER));
    {
        // Readers that share reading and writing, but not deleting, pin the name.
        HeldOpen other(p, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_NE(other.h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(write_file_atomic(p.string(), std::string("later")).error(), FILE_IN_USE_MESSAGE);
    }
    EXPECT_EQ(*read_file(p.string()), EARLIER);
    EXPECT_EQ(entries_in(dir), 1u);
}

TEST(FileAccessDenied, AReadOnlyFileIsNotReplaced) {
    const fs::path dir = test::temp_dir("read-only");
    const fs::path p = dir / "a.sor";
    ASSERT_TRUE(write_file_atomic(p.string(), EARLIER));
    ASSERT_TRUE(::SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(write_file_atomic(p.string(), std::string("later")).error(), "Permission denied");
    ::SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(*read_file(p.string()), EARLIER);
    EXPECT_EQ(entries_in(dir), 1u);
}

// A hold let go within the second the writer waits does not fail the save.
TEST(FileReplace, ABriefHoldIsWaitedOut) {
    const fs::path dir = test::temp_dir("brief-hold");
    const fs::path p = dir / "a.sor";
    ASSERT_TRUE(write_file_atomic(p.string(), EARLIER));
    auto* other = new HeldOpen(p, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(other->h, INVALID_HANDLE_VALUE);
    std::thread release([other] {
        ::Sleep(300);
        delete other;
    });
    const Status written = write_file_atomic(p.string(), std::string("later"));
    release.join();
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*read_file(p.string()), (ByteList{'l', 'a', 't', 'e', 'r'}));
    EXPECT_EQ(entries_in(dir), 1u);
}

// The temporary file is hidden while it exists; the file it becomes is not,
// whether it is new or replaces one.
TEST(FileReplace, TheWrittenFileIsNotHidden) {
    const fs::path dir = test::temp_dir("replace-attributes");
    const fs::path p = dir / "a.sor";
    for (const char* text : {"first", "second"}) {
        ASSERT_TRUE(write_file_atomic(p.string(), std::string(text)));
        EXPECT_EQ(::GetFileAttributesW(p.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << text;
        EXPECT_EQ(entries_in(dir), 1u);
    }
}

}  // namespace
}  // namespace rv
