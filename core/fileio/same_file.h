#pragma once
// Whether two path texts (UTF-8) name one file. Every comparison of paths in the
// program goes through same_file or file_key: opening, Save as, Save all and
// the recent files.
#include <string>

namespace rv {

// True when both paths lead to the same file. When both exist: the same file
// on disk (device and inode; on Windows volume serial number and file index),
// so that a link, a hard link or another spelling of the path counts. Otherwise
// the same absolute_path, on Windows in any letter case and with either
// separator. An empty path names no file.
bool same_file(const std::string& a, const std::string& b);

// A text that two non-empty paths share exactly when same_file holds for them,
// for looking many paths up at once.
std::string file_key(const std::string& path);

// The absolute form of a path: the current folder joined to a relative one,
// "." and ".." resolved by name, repeated and trailing separators dropped (the
// preferred separator on Windows). Links are not followed. The path as it is
// when the current folder cannot be had.
std::string absolute_path(const std::string& path);

// The path as the system resolves it, to keep and open again later: on Linux
// links followed and "." and ".." taken as the system takes them (a ".." after
// a link is the link target's parent), as far as the path exists, the rest by
// name; on Windows, which takes ".." by name before any link, absolute_path.
// absolute_path when the system cannot resolve it.
std::string canonical_path(const std::string& path);

}  // namespace rv
