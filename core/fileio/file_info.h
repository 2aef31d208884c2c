#pragma once
// What the file system says about a path before a file is read, and what
// tells one version of a file from another.
#include <cstdint>
#include <string>

#include "core/result.h"

namespace rv {

struct FileInfo {
    bool is_folder = false;
    std::uint64_t size = 0;  // bytes; says nothing for a folder
};

// The metadata of the file or folder at `path` (UTF-8), links followed. Fails
// with the operating system's error text (e.g. "No such file or directory").
Result<FileInfo> file_info(const std::string& path);

// A file as it stands on disk: its size, its last modification time and which
// file it is (device and inode; on Windows volume serial number and file
// index). Another program's write changes at least one of them.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970; on Windows 100 ns units since 1601
    std::string identity;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file at `path`, links followed. Fails with the operating
// system's error text.
Result<FileStamp> file_stamp(const std::string& path);

}  // namespace rv
