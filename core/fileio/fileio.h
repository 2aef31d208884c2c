#pragma once
// Whole-file reading and atomic whole-file writing. Every file the program
// writes goes through write_file_atomic.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"

namespace rv {

// Reads the whole file. Fails with the operating system's error text
// (e.g. "No such file or directory", "Is a directory").
Result<std::vector<std::uint8_t>> read_file(const std::string& path);

// Writes `data` to a temporary file in the target's folder, flushes it to disk,
// renames it over `path` and syncs the folder, so that a write reported done
// survives a crash. Any name the folder accepts can be written (the temporary
// name is shortened to fit); through a symbolic link the file it points to is
// updated. A file there that this user may not write is refused ("Permission
// denied"); a file that is replaced keeps its mode. On failure the earlier
// file is untouched, no temporary file stays behind, and the operating
// system's error text is returned; only a failing sync of the folder is
// reported after the new contents are in place.
Status write_file_atomic(const std::string& path, std::span<const std::uint8_t> data);
Status write_file_atomic(const std::string& path, const std::string& text);

// The longest file name the folder accepts: bytes on Linux, UTF-16 units on
// Windows (the same count for ASCII names); 255 when the system does not say.
std::size_t file_name_limit(const std::string& folder);

}  // namespace rv
