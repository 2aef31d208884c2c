#pragma once
// Opening a file with the desktop's default application.
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "core/result.h"

namespace rv {

// An opener that has ended: the file it was to open, and whether it failed and why.
struct OpenEnded {
    std::string path;
    Status result;
};

class OpenWith {
public:
    virtual ~OpenWith() = default;
    // Starts the default application on path without waiting for it. Fails at
    // once, with the reason, when that cannot even be started.
    virtual Status open(const std::string& path) = 0;
    // Collects, without waiting, the openers that have ended since the last
    // call (so that none stays a zombie), in the order they are found.
    virtual std::vector<OpenEnded> reap() { return {}; }
};

// xdg-open (or another opener program found on PATH) started by argument vector,
// never through a shell. Ended children are collected at the next open() or
// reap(), and at destruction as far as they have ended; one that exits with a
// failure status reports it (xdg-open's own statuses in words). On Windows the
// shell's "open" verb (ShellExecuteW) of the absolute path, whose refusal is
// known at once and whose success the next reap() gives; `program` is not used.
class DefaultAppOpener final : public OpenWith {
public:
    explicit DefaultAppOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~DefaultAppOpener() override;
    DefaultAppOpener(const DefaultAppOpener&) = delete;
    DefaultAppOpener& operator=(const DefaultAppOpener&) = delete;

    Status open(const std::string& path) override;
    std::vector<OpenEnded> reap() override;
    // Children started and not yet collected.
    std::size_t running() const { return children_.size(); }

private:
    std::string program_;
    std::vector<std::pair<pid_t, std::string>> children_;  // with the path each opens
    std::vector<OpenEnded> ended_;                         // collected by open(), for the next reap()
};

// Why an opener that ended with `wait_status` (as waitpid gives it) failed;
// none when it succeeded (exit status 0). `program` is named in the text. Linux.
std::optional<std::string> opener_failure(const std::string& program, int wait_status);

// Why ShellExecuteW refused to open a file, from the value it returned (32 or
// below), with that value. Windows.
std::string shell_open_failure(long code);

}  // namespace rv
