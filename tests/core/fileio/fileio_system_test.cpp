// The atomic writer and the reader on POSIX systems: file modes, and the
// failures that permission bits cause.
#include "core/fileio/fileio.h"
#include "core/fileio/own_folder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs `write` as a user without root's rights (this process when it has none,
// else a child that became "nobody"); gives what the write said, "" for success.
std::string as_plain_user(const std::function<Status()>& write) {
    if (::geteuid() != 0) {
        const Status s = write();
        return s ? "" : s.error();
    }
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const Status s = write();
        const std::string said = s ? "" : s.error();
        if (::write(pipe_fds[1], said.data(), said.size()) < 0) ::_exit(3);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string said;
    char buf[256];
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return said;
}

// The rename that replaces a file needs only the folder's permission; the file's
// own mode still decides, as for a plain write. Root may write any file.
TEST(FileAccessDenied, AFileThisUserMayNotWriteIsRefusedAndKept) {
    const fs::path dir = test::temp_dir("read-only-target");
    ::chmod(dir.c_str(), 0777);  // the folder lets anybody replace its files
    const fs::path ro = dir / "ro.sor";
    std::ofstream(ro) << "earlier";
    ::chmod(ro.c_str(), 0444);
    const fs::path link = dir / "link.sor";
    ASSERT_TRUE(test::make_file_symlink(ro, link));
    const fs::path hard = dir / "hard.sor";  // written in place, after the same check
    fs::create_hard_link(ro, hard);
    for (const fs::path& target : {ro, link, hard}) {
        EXPECT_EQ(as_plain_user([&] { return write_file_atomic(target.string(), std::string("later")); }),
                  "Permission denied")
            << target;
        EXPECT_EQ(*read_file(ro.string()), (ByteList{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
        EXPECT_EQ(mode_of(ro), 0444u);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3) << "a temporary file stayed";
    }
    // A file the user may write is replaced and keeps its mode.
    const fs::path rw = dir / "rw.sor";
    std::ofstream(rw) << "earlier";
    ::chmod(rw.c_str(), 0666);
    EXPECT_EQ(as_plain_user([&] { return write_file_atomic(rw.string(), std::string("later")); }), "");
    EXPECT_EQ(*read_file(rw.string()), (ByteList{'l', 'a', 't', 'e', 'r'}));
    EXPECT_EQ(mode_of(rw), 0666u);
    // Root writes what the bits forbid, as a plain write of root would.
    if (::geteuid() == 0) {
        EXPECT_TRUE(write_file_atomic(ro.string(), std::string("root")));
        EXPECT_EQ(mode_of(ro), 0444u);
    }
}

struct Owner {
    uid_t uid;
    gid_t gid;
    friend bool operator==(const Owner&, const Owner&) = default;
};

Owner owner_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return {st.st_uid, st.st_gid};
}

// The replacing file gets the replaced one's owner and group where this user
// may give them (root may), and its mode after that; a plain user's write of
// another user's file makes it the writer's, as the system allows no more.
TEST(WriteFileAtomicModes, AReplacedFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const fs::path dir = test::temp_dir("owner");
    ::chmod(dir.c_str(), 0777);
    const fs::path p = dir / "theirs.sor";
    std::ofstream(p) << "earlier";
    ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    ::chmod(p.c_str(), 02664);  // setgid too, which a change of owner would clear
    ASSERT_TRUE(write_file_atomic(p.string(), std::string("later")));
    EXPECT_EQ(*read_file(p.string()), (ByteList{'l', 'a', 't', 'e', 'r'}));
    EXPECT_EQ(owner_of(p), (Owner{65534, 65534}));
    EXPECT_EQ(mode_of(p), 02664u);

    const fs::path mine = dir / "roots.sor";
    std::ofstream(mine) << "earlier";
    ::chmod(mine.c_str(), 0666);
    EXPECT_EQ(as_plain_user([&] { return write_file_atomic(mine.string(), std::string("later")); }), "");
    EXPECT_EQ(owner_of(mine), (Owner{65534, 65534}));
    EXPECT_EQ(mode_of(mine), 0666u);
}

// A file with another name is written in place; a write that fails there puts
// the earlier contents back, and one whose earlier contents cannot be copied
// first does not touch the file.
TEST(WriteFileAtomicLinks, AFailedWriteOverALinkedFileKeepsTheEarlierContents) {
    const fs::path tmp = test::temp_dir("linked-tmp");
    const test::ScopedEnv tmpdir("TMPDIR", tmp.string());
    const fs::path private_folder = own_folder_in(tmp.string()).value();
    const fs::path dir = test::temp_dir("linked-fail");
    const fs::path a = dir / "a.sor";
    const ByteList small(500, 's');
    ASSERT_TRUE(write_file_atomic(a.string(), small));
    fs::create_hard_link(a, dir / "b.sor");
    {
        const test::BlockedWrite blocked(a);  // 1 KiB
        EXPECT_EQ(write_file_atomic(a.string(), ByteList(5000, 'n')).error(), test::BlockedWrite::message());
    }
    EXPECT_EQ(*read_file(a.string()), small);
    EXPECT_EQ(*read_file((dir / "b.sor").string()), small);
    EXPECT_TRUE(fs::is_empty(private_folder));

    const ByteList large(3000, 'l');
    ASSERT_TRUE(write_file_atomic(a.string(), large));
    {
        const test::BlockedWrite blocked(a);
        EXPECT_EQ(write_file_atomic(a.string(), ByteList(10, 'n')).error(), test::BlockedWrite::message());
    }
    EXPECT_EQ(*read_file((dir / "b.sor").string()), large);
    EXPECT_TRUE(fs::is_empty(private_folder));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST(OwnFolder, MadePrivateAndRefusedWhenItIsNotThisUsers) {
    const fs::path parent = test::temp_dir("own-folder");
    const std::string folder = own_folder_in(parent.string()).value();
    EXPECT_EQ(fs::path(folder), parent / fmt::format("rorevivi-{}", ::geteuid()));
    EXPECT_EQ(mode_of(folder), 0700u);
    ::chmod(folder.c_str(), 0777);
    EXPECT_EQ(own_folder_in(parent.string()).value(), folder);
    EXPECT_EQ(mode_of(folder), 0700u);

    const std::string refused = folder + " is not this user's own folder";
    fs::remove(folder);
    fs::create_directory(parent / "elsewhere");
    ASSERT_TRUE(test::make_folder_symlink(parent / "elsewhere", folder));
    EXPECT_EQ(own_folder_in(parent.string()).error(), refused);
    fs::remove(folder);
    std::ofstream(folder) << "a file";
    EXPECT_EQ(own_folder_in(parent.string()).error(), refused);
    fs::remove(folder);
    if (::geteuid() == 0) {  // another user's folder of that name
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        EXPECT_EQ(own_folder_in(parent.string()).error(), refused);
    }
    EXPECT_FALSE(own_folder_in((parent / "missing").string()));
}

}  // namespace
}  // namespace rv
