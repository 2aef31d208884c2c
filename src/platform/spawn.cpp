/*
 * Starts child programs with posix_spawn and tells whether any child has ended. Both starters
 * redirect the standard streams through file actions but differ in who reaps: run_and_capture
 * waits for its own child, while spawn_detached leaves that to the holder of the returned pid.
 * uncollected_children looks at all children of the process, whichever function started them.
 */
#include "src/platform/spawn.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rv {

namespace {

// The pointers borrow the strings' storage, so argv must outlive the result unchanged.
std::vector<char*> c_argv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    out.reserve(argv.size() + 1);
    for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// posix_spawn file actions freed on every path out.
struct FileActions {
    posix_spawn_file_actions_t fa;
    FileActions() { posix_spawn_file_actions_init(&fa); }
    ~FileActions() { posix_spawn_file_actions_destroy(&fa); }
};

}  // namespace

Result<ProcessOutput> run_and_capture(const std::vector<std::string>& argv) {
    if (argv.empty()) return fail("no program given");
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the duplicate made on
    // descriptor 1 lacks the flag and survives.
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail(std::strerror(errno));
    FileActions actions;
    posix_spawn_file_actions_addopen(&actions.fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions.fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions.fa, 2, "/dev/null", O_WRONLY, 0);
    auto args = c_argv(argv);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions.fa, nullptr, args.data(), environ);
    ::close(fds[1]);
    // posix_spawn returns its error number directly, so rc is read here, not errno.
    if (rc != 0) {
        ::close(fds[0]);
        return fail(std::strerror(rc));
    }
    ProcessOutput result;
    char buf[4096];
    // Drain the pipe before waiting: a child that fills it blocks until someone reads, and would
    // never exit.
    for (;;) {
        const ssize_t got = ::read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        result.out.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // The output is still returned, with exit_status left at -1.
        if (errno != EINTR) return result;
    }
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    return result;
}

Result<pid_t> spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return fail("no program given");
    FileActions actions;
    posix_spawn_file_actions_addopen(&actions.fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions.fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions.fa, 2, "/dev/null", O_WRONLY, 0);
    auto args = c_argv(argv);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0].c_str(), &actions.fa, nullptr, args.data(), environ);
    if (rc != 0) return fail(std::strerror(rc));
    return pid;
}

ChildState uncollected_children() {
    // Zeroed because, under WNOHANG, waitid also succeeds when no child has ended; si_pid then
    // stays 0, which means Running.
    siginfo_t info{};
    // WNOWAIT leaves an ended child to the code that started it.
    while (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno != EINTR) return ChildState::None;  // ECHILD: no children at all
    }
    return info.si_pid != 0 ? ChildState::Ended : ChildState::Running;
}

}  // namespace rv
