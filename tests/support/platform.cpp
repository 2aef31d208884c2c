#include "tests/support/platform.h"

#include <system_error>
#include <unistd.h>

namespace rv::test {

bool permissions_lock_out() { return ::geteuid() != 0; }

bool make_file_symlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    return !ec;
}

}  // namespace rv::test
