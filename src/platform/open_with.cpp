/*
 * Starts the opener program as a child process and later collects its exit status without
 * blocking. open() adds the pid and path to children_, and reap() moves finished ones from there
 * into its result, with opener_failure() turning a failing wait status into text. Because open()
 * also reaps, what it finds is parked in ended_ until the next reap() takes it.
 */
#include "src/platform/open_with.h"

#include <cerrno>
#include <filesystem>
#include <sys/wait.h>

#include <fmt/format.h>

#include "core/fileio/utf8_path.h"
#include "src/platform/spawn.h"

namespace rv {

DefaultAppOpener::~DefaultAppOpener() { reap(); }

Status DefaultAppOpener::open(const std::string& path) {
    // Those that ended meanwhile are kept for the caller's next reap().
    std::vector<OpenEnded> ended = reap();
    // reap() has just emptied ended_ and put its earlier entries first in the result, so appending
    // keeps the order and duplicates nothing.
    ended_.insert(ended_.end(), std::make_move_iterator(ended.begin()), std::make_move_iterator(ended.end()));
    // An absolute path begins with "/", so a file called "-x" is never taken for
    // an option of the opener.
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(utf8_path(path), ec);
    const std::string target = ec ? path : utf8_text(abs);
    auto pid = spawn_detached({program_, target});
    if (!pid) {
        return fail(fmt::format("{} could not be started: {}", utf8_text(utf8_path(program_).filename()), pid.error()));
    }
    children_.emplace_back(*pid, path);
    return {};
}

std::vector<OpenEnded> DefaultAppOpener::reap() {
    std::vector<OpenEnded> out = std::move(ended_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    ended_.clear();
    const std::string name = utf8_text(utf8_path(program_).filename());
    std::erase_if(children_, [&](const std::pair<pid_t, std::string>& child) {
        int status = 0;
        // With WNOHANG the result is 0 for a child still running, which then stays in children_
        // for a later call.
        const pid_t r = ::waitpid(child.first, &status, WNOHANG);
        if (r == child.first) {
            const std::optional<std::string> failure = opener_failure(name, status);
            out.push_back({child.second, failure ? Status(fail(*failure)) : Status{}});
            return true;
        }
        return r < 0 && errno == ECHILD;  // collected elsewhere: nothing to tell
    });
    return out;
}

std::optional<std::string> opener_failure(const std::string& program, int wait_status) {
    if (WIFSIGNALED(wait_status)) return fmt::format("{} was ended by signal {}", program, WTERMSIG(wait_status));
    // WEXITSTATUS has a meaning only when WIFEXITED holds, hence the order of the two tests.
    if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) == 0) return std::nullopt;
    // xdg-open's documented exit statuses.
    const int code = WEXITSTATUS(wait_status);
    switch (code) {
        case 1:
            return fmt::format("{} was given a command line it does not take (exit status 1)", program);
        case 2:
            return fmt::format("{} did not find the file (exit status 2)", program);
        case 3:
            return fmt::format("{} found no program to open it with (exit status 3)", program);
        case 4:
            return fmt::format("the program {} started could not open it (exit status 4)", program);
        default:
            return fmt::format("{} ended with exit status {}", program, code);
    }
}

}  // namespace rv
