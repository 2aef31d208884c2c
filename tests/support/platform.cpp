/*
 * Answers the tests' questions about a POSIX system and sets up links, pipes, failing writes and
 * environment variables for them. The file size limit and the environment belong to the whole
 * process, so a change reaches all its threads until it is put back.
 */
#include "tests/support/platform.h"

#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "core/fileio/process_io.h"

namespace rv::test {

bool permissions_lock_out() { return ::geteuid() != 0; }

bool make_file_symlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    return !ec;
}

bool make_folder_symlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code ec;
    std::filesystem::create_directory_symlink(target, link, ec);
    return !ec;
}

bool names_may_be_any_bytes() { return true; }

std::string awkward_file_name() { return "a b;c&d $(touch PWNED) `touch PWNED` 'q' \"dq\" \xff\xfe \xce\xa9.sor"; }

bool make_fifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

struct BlockedWrite::Held {
    rlimit previous{};
};

// The writes meet the limit as they do in the program, which ignores SIGXFSZ
// from its start on with the same call.
BlockedWrite::BlockedWrite(const std::filesystem::path&) : held_(std::make_unique<Held>()) {
    survive_file_size_limit();
    ::getrlimit(RLIMIT_FSIZE, &held_->previous);
    // Only the soft limit drops; the hard one stays, so the destructor can raise the soft limit
    // again without privileges.
    rlimit lower = held_->previous;
    lower.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &lower);
}

// Puts back the limit this object found, so nested ones must end in reverse order.
BlockedWrite::~BlockedWrite() { ::setrlimit(RLIMIT_FSIZE, &held_->previous); }

std::string BlockedWrite::message() { return "File too large"; }

void set_env(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

std::optional<std::string> get_env(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    if (v == nullptr) return std::nullopt;
    // Copied at once, since a later setenv may invalidate the pointer. A variable set to nothing
    // gives an empty string, not nullopt.
    return std::string(v);
}

}  // namespace rv::test
