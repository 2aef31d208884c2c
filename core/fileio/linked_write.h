#pragma once
// Writing over a file that has other hard links, for write_file_atomic: a
// rename would give this name a new file and leave the other names on the old
// contents, so the new bytes go into the existing file. Not for other callers.
#include <cstdint>
#include <span>
#include <string>

#include "core/result.h"

namespace rv::linked_write {

// Writes `data` over the file at `path` (checked by the caller: it exists, is
// a file and may be written), keeping a copy of the earlier contents in the
// private temporary folder until the new contents are flushed to disk. When
// the write fails the earlier contents are put back and the copy removed; when
// even that fails, the copy stays and the message names it.
Status write_over(const std::string& path, std::span<const std::uint8_t> data);

// ---- what write_over needs of the system (fileio.cpp and its _win side)

// Writes `data` over the existing file at `path` from its first byte, cuts it
// to that length and flushes it to disk. A link put in the file's place is not
// followed. Fails with the system's error text.
Status overwrite_file(const std::string& path, std::span<const std::uint8_t> data);

// A new file in `folder`, named after `name` and unique, holding `data`
// flushed to disk; gives its path. Fails with the system's error text.
Result<std::string> write_new_file(const std::string& folder, const std::string& name,
                                   std::span<const std::uint8_t> data);

// Removes the file; a failure is passed over.
void remove_file(const std::string& path);

}  // namespace rv::linked_write
