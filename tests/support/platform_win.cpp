#include "tests/support/platform.h"

#include <windows.h>

#include "core/fileio/fileio.h"
#include "core/fileio/win32_text.h"
#include "core/settings/settings.h"

namespace rv::test {

bool permissions_lock_out() { return false; }

// The C++ library of this tool chain has no create_symlink for Windows. Wine
// reports success without making a link, so the link is looked for.
namespace {

bool make_symlink(const std::filesystem::path& target, const std::filesystem::path& link, DWORD kind) {
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return false;
    WIN32_FILE_ATTRIBUTE_DATA data{};  // the link's own attributes, also when its target is gone
    return ::GetFileAttributesExW(link.c_str(), GetFileExInfoStandard, &data) &&
           (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

bool make_file_symlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    return make_symlink(target, link, 0);
}

bool make_folder_symlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    return make_symlink(target, link, SYMBOLIC_LINK_FLAG_DIRECTORY);
}

bool names_may_be_any_bytes() { return false; }

std::string awkward_file_name() { return "a b;c&d ^x %PATH% !x! $(x) `x` 'q' caf\xc3\xa9 \xce\xa9 \xe2\x82\xac.sor"; }

bool make_fifo(const std::filesystem::path&) { return false; }

struct BlockedWrite::Held {
    HANDLE h = INVALID_HANDLE_VALUE;
};

// Others may read and write the file, but not delete or rename it, so the
// writer cannot move its new file into the name.
BlockedWrite::BlockedWrite(const std::filesystem::path& file) : held_(std::make_unique<Held>()) {
    held_->h = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
}

BlockedWrite::~BlockedWrite() {
    if (held_->h != INVALID_HANDLE_VALUE) ::CloseHandle(held_->h);
}

std::string BlockedWrite::message() { return std::string(FILE_IN_USE_MESSAGE); }

void set_env(const std::string& name, const std::optional<std::string>& value) {
    ::SetEnvironmentVariableW(win32::to_wide(name).c_str(), value ? win32::to_wide(*value).c_str() : nullptr);
}

std::optional<std::string> get_env(const std::string& name) { return process_env().var(name); }

}  // namespace rv::test
