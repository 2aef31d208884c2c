#pragma once
// Text at the Windows system boundary: paths and messages are UTF-8 inside the
// program and UTF-16 only where a wide Windows function takes or gives them.
// Windows builds only.
#include <optional>
#include <string>
#include <string_view>

namespace rv::win32 {

// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring to_wide(std::string_view utf8);

// A UTF-8 path as the wide file functions take it: absolute and normal ("/"
// to "\", "." and ".." resolved, a relative path from the current folder).
// One of MAX_PATH - 12 characters or more (room for the temporary file's
// longer name beside it) also gets the "\\?\" prefix ("\\?\UNC\" for a
// share), under which the system takes paths beyond 260 characters whatever
// its long-path setting. A path that already has a prefix is only converted.
std::wstring system_path(std::string_view utf8);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string to_utf8(std::wstring_view wide);
// The same, but none when the text holds an unpaired surrogate.
std::optional<std::string> to_utf8_strict(std::wstring_view wide);

// The text of a Windows error code (GetLastError): the C library's wording for
// the codes that have one ("No such file or directory", "Permission denied",
// "No space left on device", ...), so that messages read alike on every system;
// FILE_IN_USE_MESSAGE for a file another program holds (a sharing or lock
// violation); otherwise the system's own message.
std::string error_text(unsigned long code);

// error_text for a failure to open `path`, except that a path whose nearest
// existing folder is a file gives "Not a directory", as on POSIX systems,
// where Windows says only that the path was not found.
std::string path_error_text(const std::wstring& path, unsigned long code);

}  // namespace rv::win32
