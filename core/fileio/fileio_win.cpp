#include "core/fileio/fileio.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fmt/format.h>
#include <fmt/xchar.h>
#include <windows.h>

#include "core/fileio/linked_write.h"
#include "core/fileio/win32_file_calls.h"
#include "core/fileio/win32_text.h"
#include "core/text/text.h"

namespace rv {

namespace {

std::string last_error() { return win32::error_text(::GetLastError()); }

// Attributes of what a path names, or INVALID_FILE_ATTRIBUTES.
DWORD attributes_of(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

bool is_folder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

struct Handle {
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
    bool close() {
        const bool ok = ::CloseHandle(h) != 0;
        h = INVALID_HANDLE_VALUE;
        return ok;
    }
};

}  // namespace

Result<std::vector<std::uint8_t>> read_file(const std::string& path) {
    const std::wstring wide = win32::system_path(path);
    // Opening a folder fails with "access denied"; say what it is instead.
    if (is_folder(attributes_of(wide))) return fail(std::strerror(EISDIR));
    Handle file{::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE) return fail(win32::path_error_text(wide, ::GetLastError()));
    std::vector<std::uint8_t> data;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.h, &size) && size.QuadPart > 0) data.reserve(static_cast<std::size_t>(size.QuadPart));
    std::uint8_t chunk[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.h, chunk, sizeof chunk, &got, nullptr)) return fail(last_error());
        if (got == 0) break;
        data.insert(data.end(), chunk, chunk + got);
    }
    return data;
}

namespace {

// The file a path names: a symbolic link is followed to the file it points to,
// so that writing through a link updates that file instead of replacing the link.
std::wstring write_target(const std::wstring& path) {
    const DWORD attributes = attributes_of(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
    Handle link{::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (link.h == INVALID_HANDLE_VALUE) return path;
    std::wstring target(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(link.h, target.data(), static_cast<DWORD>(target.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return path;
        if (n < target.size()) {
            target.resize(n);
            return target;
        }
        target.resize(n);
    }
}

// The longest file name the volume of `folder` accepts, in UTF-16 units; 255
// when it does not say.
std::size_t name_limit(const std::wstring& folder) {
    // Asked through a handle of the folder for this one fact only; the volume's
    // label and serial number are not read.
    Handle dir{::CreateFileW(folder.empty() ? L"." : folder.c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    DWORD limit = 0;
    if (dir.h != INVALID_HANDLE_VALUE &&
        ::GetVolumeInformationByHandleW(dir.h, nullptr, 0, nullptr, &limit, nullptr, nullptr, 0) && limit > 0)
        return limit;
    return 255;
}

// Creates a new, empty file beside `path` under a name no other file has. The
// stem of that name is the target's name cut at a character boundary so that
// the whole name fits the volume's limit, counted in UTF-8 bytes: never more
// than UTF-16 units, and what a volume that Wine maps onto a POSIX file
// system counts.
Result<std::pair<std::wstring, HANDLE>> create_temporary_beside(const std::wstring& path) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path target(path);
    constexpr std::size_t MARKS = std::string_view(".").size() + std::string_view(".tmp-000000").size();
    const std::size_t limit = name_limit(target.parent_path().wstring());
    const std::string name = win32::to_utf8(target.filename().wstring());
    const std::wstring stem = win32::to_wide(utf8_prefix(name, limit > MARKS ? limit - MARKS : 0));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring tmp_name = fmt::format(L".{}.tmp-{:06x}", stem, random() & 0xFFFFFFu);
        const std::wstring tmp = (target.parent_path() / tmp_name).wstring();
        // Hidden while it exists: a folder view shows no half-made file.
        const HANDLE h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN,
                                       nullptr);
        if (h != INVALID_HANDLE_VALUE) return std::pair{tmp, h};
        const DWORD err = ::GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return fail(win32::path_error_text(tmp, err));
    }
    return fail(win32::error_text(ERROR_FILE_EXISTS));
}

// Whether the move failed for a hold another program may let go of soon (a
// virus scanner or a sync client reading the new file).
bool briefly_held(DWORD err) {
    return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION || err == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Whether the file may be replaced now: no other program holds it without
// letting it be deleted. GetLastError tells why not.
bool replaceable(const std::wstring& path) {
    const HANDLE h = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

// Whether a file stands at the path to be replaced in one step (not a link
// that is itself to be replaced, and not gone).
bool file_to_replace(const std::wstring& path) {
    const DWORD attributes = attributes_of(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Puts the written temporary file in the target's place. A file there is
// replaced with ReplaceFileW, which keeps what Windows keeps of a replaced
// file (its owner, access rights, attributes and named streams); a missing
// file, or a link that is itself to be replaced, is moved onto. A brief hold
// is waited out for about a second. On failure GetLastError tells why.
bool move_into_place(const std::wstring& tmp, const std::wstring& path) {
    const win32::FileCalls& calls = win32::file_calls();
    constexpr int ATTEMPTS = 20;
    for (int attempt = 1;; ++attempt) {
        bool moved = false;
        if (!file_to_replace(path)) {
            moved = calls.move_file(tmp.c_str(), path.c_str());
        } else if (replaceable(path)) {
            // Asked first: some ReplaceFileW (Wine's) leave a file of their own
            // behind when the target turns out to be held.
            moved = calls.replace_file(path.c_str(), tmp.c_str());
            const DWORD err = moved ? ERROR_SUCCESS : ::GetLastError();
            // ERROR_UNABLE_TO_MOVE_REPLACEMENT: the earlier file is gone
            // already and the new contents are only in the temporary file. Any
            // other failure but a hold: a plain move may still do.
            if (!moved && (err == ERROR_UNABLE_TO_MOVE_REPLACEMENT || !briefly_held(err))) {
                moved = calls.move_file(tmp.c_str(), path.c_str());
            } else if (!moved) {
                ::SetLastError(err);
            }
        }
        if (moved) return true;
        const DWORD err = ::GetLastError();
        if (attempt == ATTEMPTS || !briefly_held(err)) {
            ::SetLastError(err);
            return false;
        }
        ::Sleep(50);
    }
}

// The number of names the file has (hard links), links followed; 1 when the
// system does not say.
DWORD link_count(const std::wstring& path) {
    Handle file{::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.h == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(file.h, &info)) return 1;
    return info.nNumberOfLinks;
}

// Writes all of `data` at the handle's position; GetLastError tells why not.
bool write_all(HANDLE h, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(h, data.data() + done, want, &put, nullptr)) return false;
        done += put;
    }
    return true;
}

// A path as the status line shows it: without the long-path prefix.
std::string shown_path(const std::wstring& path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) return win32::to_utf8(L"\\\\" + path.substr(8));
    if (path.starts_with(L"\\\\?\\")) return win32::to_utf8(path.substr(4));
    return win32::to_utf8(path);
}

}  // namespace

namespace win32 {

FileCalls system_file_calls() {
    return {[](const wchar_t* replaced, const wchar_t* replacement) {
                return ::ReplaceFileW(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                      nullptr) != 0;
            },
            [](const wchar_t* from, const wchar_t* to) {
                return ::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
            }};
}

FileCalls& file_calls() {
    static FileCalls calls = system_file_calls();
    return calls;
}

}  // namespace win32

Status write_file_atomic(const std::string& requested, std::span<const std::uint8_t> data, AtLink at_link) {
    const std::wstring wide = win32::system_path(requested);
    const std::wstring path = at_link == AtLink::Follow ? write_target(wide) : wide;
    // A folder in the target's place is not replaced, and neither is a file
    // marked read-only (Windows refuses to move over one; Wine does not).
    const DWORD attributes = attributes_of(path);
    if (is_folder(attributes)) return fail(std::strerror(EISDIR));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return fail(win32::error_text(ERROR_ACCESS_DENIED));
    // A replace would leave the file's other names on the earlier contents.
    if (at_link == AtLink::Follow && attributes != INVALID_FILE_ATTRIBUTES && link_count(path) > 1)
        return linked_write::write_over(win32::to_utf8(path), data);
    // A name longer than the volume takes fails only at the final move, where
    // Windows calls it a path not found.
    const std::filesystem::path target(path);
    if (target.filename().native().size() > name_limit(target.parent_path().native()))
        return fail(std::strerror(ENAMETOOLONG));
    // The temporary file lies beside the target so that the move stays on one
    // volume and replaces the target in one step.
    auto created = create_temporary_beside(path);
    if (!created) return fail(created.error());
    const std::wstring tmp = created->first;
    Handle file{created->second};
    auto give_up = [&](std::string message) -> Status {
        if (file.h != INVALID_HANDLE_VALUE) file.close();
        ::DeleteFileW(tmp.c_str());
        return fail(std::move(message));
    };

    if (!write_all(file.h, data)) return give_up(last_error());
    if (!::FlushFileBuffers(file.h)) return give_up(last_error());
    if (!file.close()) return give_up(last_error());
    // The new file takes the target's attributes when it replaces one, and the
    // usual ones when it is new.
    if (!::SetFileAttributesW(tmp.c_str(), FILE_ATTRIBUTE_NORMAL)) return give_up(last_error());
    if (!move_into_place(tmp, path)) {
        const std::string reason = last_error();
        // A replace that failed halfway took the earlier file away: the new
        // contents are only in the temporary file now, which must stay.
        if (attributes != INVALID_FILE_ATTRIBUTES && attributes_of(path) == INVALID_FILE_ATTRIBUTES)
            return fail(fmt::format("{}; the new contents are kept in {}", reason, shown_path(tmp)));
        return give_up(reason);
    }
    return {};
}

namespace linked_write {

Status overwrite_file(const std::string& path, std::span<const std::uint8_t> data) {
    const std::wstring wide = win32::system_path(path);
    Handle file{::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE) return fail(win32::path_error_text(wide, ::GetLastError()));
    if (!write_all(file.h, data) || !::SetEndOfFile(file.h) || !::FlushFileBuffers(file.h)) return fail(last_error());
    if (!file.close()) return fail(last_error());
    return {};
}

Result<std::string> write_new_file(const std::string& folder, const std::string& name,
                                   std::span<const std::uint8_t> data) {
    const std::filesystem::path beside = std::filesystem::path(win32::system_path(folder)) / win32::to_wide(name);
    auto created = create_temporary_beside(beside.wstring());
    if (!created) return fail(created.error());
    const std::wstring kept = created->first;
    Handle file{created->second};
    const bool ok = write_all(file.h, data) && ::FlushFileBuffers(file.h);
    const std::string reason = ok ? std::string() : last_error();
    if (!file.close() || !ok) {
        ::DeleteFileW(kept.c_str());
        return fail(ok ? last_error() : reason);
    }
    ::SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_NORMAL);  // to be found should it have to stay
    return shown_path(kept);
}

void remove_file(const std::string& path) { ::DeleteFileW(win32::system_path(path).c_str()); }

}  // namespace linked_write

std::size_t file_name_limit(const std::string& folder) { return name_limit(win32::system_path(folder)); }

Status write_file_atomic(const std::string& path, const std::string& text, AtLink at_link) {
    return write_file_atomic(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        at_link);
}

}  // namespace rv
