#pragma once
// What the tests need from the system they run on, where Linux and Windows differ.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace rv::test {

// Whether the tests can lock this process out of a file or folder by taking its
// permission bits away: false for root on Linux, who reads and writes whatever
// the bits say, and on Windows, where the bits do not decide who may open a file.
bool permissions_lock_out();

// Makes `link` a symbolic link to the file (or folder) `target`, which need
// not exist; false when this system or this user cannot make one.
bool make_file_symlink(const std::filesystem::path& target, const std::filesystem::path& link);
bool make_folder_symlink(const std::filesystem::path& target, const std::filesystem::path& link);

// Whether a file name may be any bytes (Linux), or must be valid Unicode
// (Windows, where names are UTF-16).
bool names_may_be_any_bytes();

// A file name (UTF-8) that a shell would split, expand or run, with characters
// beyond ASCII, that this system can hold: on Linux also double quotes and
// bytes that are not UTF-8; on Windows none of the characters it forbids.
std::string awkward_file_name();

// Makes a named pipe at `path`; false where the system has none in its
// file system (Windows).
bool make_fifo(const std::filesystem::path& path);

// While it lives, writing `file` fails, as on a full disk or while another
// program holds the file: on Linux through a size limit on the files this
// process writes (1 KiB, which even root meets), on Windows by holding the
// file open without letting it be replaced, as an open document is.
class BlockedWrite {
public:
    explicit BlockedWrite(const std::filesystem::path& file);
    ~BlockedWrite();
    BlockedWrite(const BlockedWrite&) = delete;
    BlockedWrite& operator=(const BlockedWrite&) = delete;
    // The system's text for the failure: "File too large" or "Permission denied".
    static std::string message();

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

// Sets a variable of this process's environment to the UTF-8 `value`, or
// removes it, where the program reads it (the C library's environment on
// Linux, the process's environment block on Windows).
void set_env(const std::string& name, const std::optional<std::string>& value);

// A variable as the program reads it; none when it is not set.
std::optional<std::string> get_env(const std::string& name);

// A variable set (or removed) for a scope and put back as it was after it.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value)
        : name_(std::move(name)), saved_(get_env(name_)) {
        set_env(name_, value);
    }
    ~ScopedEnv() { set_env(name_, saved_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

}  // namespace rv::test
