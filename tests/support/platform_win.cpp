#include "tests/support/platform.h"

#include <windows.h>

namespace rv::test {

bool permissions_lock_out() { return false; }

// The C++ library of this tool chain has no create_symlink for Windows. Wine
// reports success without making a link, so the link is looked for.
bool make_file_symlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) return false;
    const DWORD attributes = ::GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace rv::test
