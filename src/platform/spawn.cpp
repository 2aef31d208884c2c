#include "src/platform/spawn.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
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

// The children spawn_detached started and nobody has collected yet. A process
// may have children it did not start (a shell's background job, left when the
// shell ran this program in its place); those are not ours to look at.
struct StartedChildren {
    std::mutex lock;
    std::vector<pid_t> pids;
};

StartedChildren& started_children() {
    static StartedChildren children;
    return children;
}

// Whether a read of `fd` would not block: data, its end, or an error.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    int rc = 0;
    do {
        rc = ::poll(&p, 1, 0);
    } while (rc < 0 && errno == EINTR);
    return rc != 0;
}

}  // namespace

Result<ProcessOutput> run_and_capture(const std::vector<std::string>& argv,
                                      const std::function<void(pid_t child)>& while_waiting) {
    if (argv.empty()) return fail("no program given");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail(std::strerror(errno));
    FileActions actions;
    posix_spawn_file_actions_addopen(&actions.fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions.fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions.fa, 2, "/dev/null", O_WRONLY, 0);
    auto args = c_argv(argv);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions.fa, nullptr, args.data(), environ);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return fail(std::strerror(rc));
    }
    ProcessOutput result;
    char buf[4096];
    for (;;) {
        // With someone to call meanwhile, the pipe is only read once it holds
        // something (or has ended), so the caller's waits come in between.
        if (while_waiting && !readable(fds[0])) {
            while_waiting(pid);
            continue;
        }
        const ssize_t got = ::read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        result.out.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    int status = 0;
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, while_waiting ? WNOHANG : 0);
        if (got == pid) break;
        if (got == 0) {
            while_waiting(pid);  // its output has ended, but it still runs
            continue;
        }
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
    StartedChildren& children = started_children();
    const std::lock_guard guard(children.lock);
    if (std::find(children.pids.begin(), children.pids.end(), pid) == children.pids.end()) children.pids.push_back(pid);
    return pid;
}

ChildState uncollected_children() {
    StartedChildren& children = started_children();
    const std::lock_guard guard(children.lock);
    ChildState state = ChildState::None;
    std::erase_if(children.pids, [&state](pid_t pid) {
        siginfo_t info{};
        // WNOWAIT leaves an ended child to the code that started it.
        int rc = 0;
        do {
            rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) return true;  // ECHILD: its owner has collected it
        state = std::max(state, info.si_pid != 0 ? ChildState::Ended : ChildState::Running);
        return false;
    });
    return state;
}

}  // namespace rv
