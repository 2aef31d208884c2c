#pragma once
// What the tests need from the system they run on, where Linux and Windows differ.
#include <filesystem>

namespace rv::test {

// Whether the tests can lock this process out of a file or folder by taking its
// permission bits away: false for root on Linux, who reads and writes whatever
// the bits say, and on Windows, where the bits do not decide who may open a file.
bool permissions_lock_out();

// Makes `link` a symbolic link to the file `target`; false when this system or
// this user cannot make one.
bool make_file_symlink(const std::filesystem::path& target, const std::filesystem::path& link);

}  // namespace rv::test
