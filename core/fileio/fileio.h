#pragma once
// Whole-file reading and atomic whole-file writing. Every file the program
// writes goes through write_file_atomic.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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
//
// With AtLink::Replace a symbolic link at `path` is replaced by the new file
// and what it points to is left alone: for files the program names itself in
// a folder others may plant links in.
enum class AtLink { Follow, Replace };
Status write_file_atomic(const std::string& path, std::span<const std::uint8_t> data, AtLink at_link = AtLink::Follow);
Status write_file_atomic(const std::string& path, const std::string& text, AtLink at_link = AtLink::Follow);

// The message of a write refused because another program holds the file open
// (Windows; a viewer holding a document, say).
inline constexpr std::string_view FILE_IN_USE_MESSAGE = "The file is in use by another program";

// The longest file name the folder accepts: bytes on Linux, UTF-16 units on
// Windows (the same count for ASCII names); 255 when the system does not say.
std::size_t file_name_limit(const std::string& folder);

}  // namespace rv
