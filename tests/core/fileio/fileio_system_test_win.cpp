// The atomic writer and the reader on Windows: a file that another program
// holds open, or that is marked read-only, is neither read past its sharing
// rules nor replaced, and the earlier file stays as it was; a path beyond 260
// characters is read and written like any other.
#include "core/fileio/fileio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include <windows.h>

#include "core/fileio/file_info.h"
#include "core/fileio/same_file.h"
#include "core/fileio/win32_file_calls.h"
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

// Folders nested under a fresh temporary folder until the file's path has
// more than 300 characters (made with the prefix, which takes any length).
std::wstring long_folder() {
    std::wstring deep = test::temp_dir("long-path").wstring();
    while (deep.size() < 300) {
        deep += L"\\" + std::wstring(40, L'd');
        ::CreateDirectoryW(win32::system_path(win32::to_utf8(deep)).c_str(), nullptr);
    }
    return deep;
}

TEST(LongPaths, AFileBeyond260CharactersIsWrittenReplacedAndRead) {
    const std::wstring folder = long_folder();
    const std::string target = win32::to_utf8(folder + L"\\trace.sor");
    ASSERT_GT(target.size(), 300u);
    ASSERT_TRUE(write_file_atomic(target, EARLIER));
    EXPECT_EQ(*read_file(target), EARLIER);
    ASSERT_TRUE(write_file_atomic(target, std::string("later")));  // its temporary name is longer still
    EXPECT_EQ(*read_file(target), (ByteList{'l', 'a', 't', 'e', 'r'}));
    const auto info = file_info(target);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, 5u);
    EXPECT_FALSE(info->is_folder);
    // No temporary file stays beside it.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE h = ::FindFirstFileW((win32::system_path(win32::to_utf8(folder)) + L"\\*").c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
        if (std::wstring_view(found.cFileName) != L"." && std::wstring_view(found.cFileName) != L"..")
            names.emplace_back(found.cFileName);
    } while (::FindNextFileW(h, &found));
    ::FindClose(h);
    EXPECT_EQ(names, std::vector<std::wstring>{L"trace.sor"});
}

TEST(LongPaths, ALongPathIsMadeNormalAndAbsoluteUnderThePrefix) {
    const std::wstring folder = long_folder();
    // Forward slashes and a ".." step, as a command line may give them.
    std::string written = win32::to_utf8(folder + L"\\x\\..\\trace.sor");
    std::replace(written.begin(), written.end(), '\\', '/');
    ASSERT_TRUE(write_file_atomic(written, EARLIER));
    EXPECT_EQ(*read_file(win32::to_utf8(folder + L"\\trace.sor")), EARLIER);
    const std::wstring system = win32::system_path(written);
    EXPECT_TRUE(system.starts_with(L"\\\\?\\")) << win32::to_utf8(system);
    EXPECT_EQ(system.find(L'/'), std::wstring::npos);
    EXPECT_EQ(system.find(L"\\..\\"), std::wstring::npos);
    // Short paths are made normal only; those already prefixed pass unchanged.
    EXPECT_EQ(win32::system_path("C:/a/./b.sor"), L"C:\\a\\b.sor");
    EXPECT_EQ(win32::system_path(win32::to_utf8(system)), system);
    EXPECT_EQ(win32::system_path("\\\\server\\share\\" + std::string(300, 'n')),
              L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'n'));
}

// The identity of a file beyond 260 characters is read as its contents are:
// two names of one file are one file, another file is another.
TEST(LongPaths, TwoNamesOfALongFileAreOneFile) {
    const std::wstring folder = long_folder();
    const std::string a = win32::to_utf8(folder + L"\\a.sor");
    const std::string b = win32::to_utf8(folder + L"\\b.sor");
    const std::string other = win32::to_utf8(folder + L"\\other.sor");
    ASSERT_TRUE(write_file_atomic(a, EARLIER));
    ASSERT_TRUE(write_file_atomic(other, EARLIER));
    ASSERT_TRUE(::CreateHardLinkW(win32::system_path(b).c_str(), win32::system_path(a).c_str(), nullptr));
    EXPECT_TRUE(file_key(a).starts_with("file ")) << file_key(a);
    EXPECT_TRUE(same_file(a, b));
    EXPECT_FALSE(same_file(a, other));
}

// The system's calls that put a file in place, swapped for a test's while it lives.
class SwappedFileCalls {
public:
    explicit SwappedFileCalls(win32::FileCalls calls) { win32::file_calls() = std::move(calls); }
    ~SwappedFileCalls() { win32::file_calls() = win32::system_file_calls(); }
    SwappedFileCalls(const SwappedFileCalls&) = delete;
    SwappedFileCalls& operator=(const SwappedFileCalls&) = delete;
};

// ReplaceFileW as it fails with ERROR_UNABLE_TO_MOVE_REPLACEMENT: the
// replaced file is gone already, the replacement is left under its own name.
bool replace_failing_halfway(const wchar_t* replaced, const wchar_t*) {
    ::DeleteFileW(replaced);
    ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return false;
}

std::vector<std::wstring> names_in(const fs::path& dir) {
    std::vector<std::wstring> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().wstring());
    return names;
}

TEST(FileReplace, AReplaceThatFailsHalfwayStillPutsTheNewContentsInPlace) {
    const fs::path dir = test::temp_dir("replace-halfway");
    const fs::path p = dir / "a.sor";
    ASSERT_TRUE(write_file_atomic(p.string(), EARLIER));
    int moves = 0;
    const SwappedFileCalls swapped({replace_failing_halfway, [&](const wchar_t* from, const wchar_t* to) {
                                        ++moves;
                                        return win32::system_file_calls().move_file(from, to);
                                    }});
    const Status written = write_file_atomic(p.string(), std::string("later"));
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(*read_file(p.string()), (ByteList{'l', 'a', 't', 'e', 'r'}));
    EXPECT_EQ(names_in(dir), std::vector<std::wstring>{L"a.sor"});
}

// When the move after such a failure fails too, the temporary file holds the
// only copy of the new contents: it stays, and the message says where.
TEST(FileReplace, TheOnlyCopyOfTheNewContentsIsNeverDeleted) {
    const fs::path dir = test::temp_dir("replace-lost");
    const fs::path p = dir / "a.sor";
    ASSERT_TRUE(write_file_atomic(p.string(), EARLIER));
    const SwappedFileCalls swapped({replace_failing_halfway, [](const wchar_t*, const wchar_t*) {
                                        ::SetLastError(ERROR_ACCESS_DENIED);
                                        return false;
                                    }});
    const Status written = write_file_atomic(p.string(), std::string("later"));
    ASSERT_FALSE(written);
    const std::vector<std::wstring> names = names_in(dir);
    ASSERT_EQ(names.size(), 1u);
    const fs::path kept = dir / names.front();
    EXPECT_NE(names.front(), L"a.sor");
    const std::string lead = "Permission denied; the new contents are kept in ";
    EXPECT_TRUE(written.error().starts_with(lead)) << written.error();
    EXPECT_TRUE(same_file(written.error().substr(lead.size()), kept.string())) << written.error();
    EXPECT_EQ(*read_file(kept.string()), (ByteList{'l', 'a', 't', 'e', 'r'}));
}

// Any other failure of the replace but a hold falls back to a plain move; a
// hold that lasts fails the write and leaves the earlier file alone.
TEST(FileReplace, OtherFailuresFallBackToAMoveAndAHoldDoesNot) {
    struct Case {
        DWORD error;
        bool written;
    } cases[] = {{ERROR_INVALID_PARAMETER, true}, {ERROR_ACCESS_DENIED, true}, {ERROR_SHARING_VIOLATION, false},
                 {ERROR_LOCK_VIOLATION, false}};
    for (const Case& c : cases) {
        const fs::path dir = test::temp_dir("replace-other");
        const fs::path p = dir / "a.sor";
        ASSERT_TRUE(write_file_atomic(p.string(), EARLIER));
        int moves = 0;
        const SwappedFileCalls swapped({[&](const wchar_t*, const wchar_t*) {
                                            ::SetLastError(c.error);
                                            return false;
                                        },
                                        [&](const wchar_t* from, const wchar_t* to) {
                                            ++moves;
                                            return win32::system_file_calls().move_file(from, to);
                                        }});
        const Status written = write_file_atomic(p.string(), std::string("later"));
        EXPECT_EQ(written.has_value(), c.written) << c.error;
        EXPECT_EQ(moves, c.written ? 1 : 0) << c.error;
        const ByteList later{'l', 'a', 't', 'e', 'r'};
        EXPECT_EQ(*read_file(p.string()), c.written ? later : EARLIER) << c.error;
        if (!c.written) {
            EXPECT_EQ(written.error(), FILE_IN_USE_MESSAGE) << c.error;
        }
        EXPECT_EQ(names_in(dir), std::vector<std::wstring>{L"a.sor"}) << c.error;
    }
}

// A file named relative to the current folder is replaced like any other.
TEST(FileReplace, AFileNamedRelativeToTheCurrentFolderIsReplaced) {
    const fs::path dir = test::temp_dir("relative-name");
    wchar_t previous[MAX_PATH + 1];
    ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH + 1, previous), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW(dir.c_str()));
    const Status first = write_file_atomic("rel.sor", EARLIER);
    const Status second = write_file_atomic("rel.sor", std::string("later"));
    const auto read = read_file("rel.sor");
    ::SetCurrentDirectoryW(previous);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*read, (ByteList{'l', 'a', 't', 'e', 'r'}));
    EXPECT_EQ(entries_in(dir), 1u);
    const std::wstring system = win32::system_path("rel.sor");
    EXPECT_TRUE(fs::path(system).is_absolute()) << win32::to_utf8(system);
}

}  // namespace
}  // namespace rv
