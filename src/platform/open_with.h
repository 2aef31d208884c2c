#pragma once
// Opening a file with the desktop's default application.
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rv {

class OpenWith {
public:
    virtual ~OpenWith() = default;
    // Starts the default application on path; not waited for, never reports.
    virtual void open(const std::string& path) = 0;
    // Collects children that have ended, so that none stays a zombie.
    virtual void reap() {}
};

// xdg-open (or another opener program found on PATH) started by argument vector,
// never through a shell. Ended children are collected at the next open() or
// reap(), and at destruction as far as they have ended. On Windows the shell's
// "open" verb (ShellExecuteW) of the absolute path; `program` is not used.
class DefaultAppOpener final : public OpenWith {
public:
    explicit DefaultAppOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~DefaultAppOpener() override;
    DefaultAppOpener(const DefaultAppOpener&) = delete;
    DefaultAppOpener& operator=(const DefaultAppOpener&) = delete;

    void open(const std::string& path) override;
    void reap() override;
    // Children started and not yet collected.
    std::size_t running() const { return children_.size(); }

private:
    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace rv
