/*
 * Converts text between UTF-8 and UTF-16 and turns Windows error codes into messages. Each
 * conversion calls the system twice, first to measure and then to fill a string of exactly that
 * size. system_path builds on to_wide, while error_text brings the system's wording back through
 * to_utf8. path_error_text looks at the folders on disk first and leaves everything but its one
 * special case to error_text.
 */
#include "core/fileio/win32_text.h"

#include "core/fileio/fileio.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <windows.h>

namespace rv::win32 {

std::wstring to_wide(std::string_view utf8) {
    // The system call takes a length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    // With an explicit length the count includes no terminating NUL. It is in UTF-16 units: a
    // four-byte UTF-8 character gives 2.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::wstring system_path(std::string_view utf8) {
    const std::wstring wide = to_wide(utf8);
    if (wide.empty() || wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
    // GetFullPathNameW takes a path of any length and does what the prefix
    // turns off: "/" to "\", "." and ".." resolved, a relative path made
    // absolute (Wine's ReplaceFileW refuses a name without its drive).
    std::wstring full(wide.size() + MAX_PATH, L'\0');
    for (;;) {
        // The result means two things: the length without the NUL on success, or the size needed
        // with the NUL when the buffer is too small.
        const DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        // A failure is not reported here; the caller gets the path merely converted.
        if (n == 0) return wide;
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        // A 600-character result returns 601 for a smaller buffer; at 601 the next call returns
        // 600 and passes the test above.
        full.resize(n);
    }
    // MAX_PATH is 260, so 247 characters stay plain and 248 get the prefix.
    if (full.size() < MAX_PATH - 12) return full;
    // Both leading backslashes go: "\\server\share" becomes "\\?\UNC\server\share".
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

namespace {

// UTF-16 to UTF-8 with WideCharToMultiByte's flags; none when the flags make
// an unpaired surrogate an error.
std::optional<std::string> narrow(std::wstring_view wide, DWORD flags) {
    // Empty text is a valid result and must not be mistaken for the failure that a count of 0
    // signals below.
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::nullopt;
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, flags, wide.data(), size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::string to_utf8(std::wstring_view wide) { return narrow(wide, 0).value_or(std::string()); }

std::optional<std::string> to_utf8_strict(std::wstring_view wide) { return narrow(wide, WC_ERR_INVALID_CHARS); }

namespace {

// The C library's error number for a Windows code; 0, which is no error number, sends error_text
// on to the system's own message.
int errno_of(unsigned long code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_CURRENT_DIRECTORY:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        default:
            return 0;
    }
}

}  // namespace

std::string error_text(unsigned long code) {
    // Another program holds the file: saying so tells the user what to do,
    // where "Permission denied" would send them to the file's rights.
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_UNABLE_TO_REMOVE_REPLACED)
        return std::string(FILE_IN_USE_MESSAGE);
    if (const int err = errno_of(code)) return std::strerror(err);
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in `text`, hence the cast
    // and the LocalFree. IGNORE_INSERTS is needed because no arguments are given for placeholders
    // in the message.
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", n);
    if (text) ::LocalFree(text);
    // The system's messages end with a full stop and a line break.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.' ||
                                message.back() == L' '))
        message.pop_back();
    // Reached when the system has no text for the code, so the number at least is shown.
    if (message.empty()) return "Windows error " + std::to_string(code);
    return to_utf8(message);
}

std::string path_error_text(const std::wstring& path, unsigned long code) {
    if (code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND || code == ERROR_DIRECTORY) {
        std::filesystem::path up = std::filesystem::path(path).parent_path();
        // Climbs to the nearest name that exists. For "C:\a.txt\b\c" with a.txt a file,
        // "C:\a.txt\b" is missing and "C:\a.txt" settles it.
        while (!up.empty()) {
            const DWORD attributes = ::GetFileAttributesW(up.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES) {
                if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::strerror(ENOTDIR);
                break;
            }
            // A root is its own parent, so without this test a missing drive would loop forever.
            if (up == up.parent_path()) break;
            up = up.parent_path();
        }
    }
    return error_text(code);
}

}  // namespace rv::win32
