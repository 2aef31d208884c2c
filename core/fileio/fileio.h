#pragma once
// Whole-file reading and atomic whole-file writing. Every file the program
// writes goes through write_file_atomic.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"

namespace rv {

// Reads the whole file. Fails with the operating system's error text
// (e.g. "No such file or directory", "Is a directory").
Result<std::vector<std::uint8_t>> read_file(const std::string& path);

// Writes `data` to a temporary file in the target's folder, flushes it to disk
// and renames it over `path`. On failure the earlier file is untouched, no
// temporary file stays behind, and the operating system's error text is returned.
Status write_file_atomic(const std::string& path, std::span<const std::uint8_t> data);
Status write_file_atomic(const std::string& path, const std::string& text);

}  // namespace rv
