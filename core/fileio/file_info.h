#pragma once
// What the file system says about a path before a file is read.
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

}  // namespace rv
