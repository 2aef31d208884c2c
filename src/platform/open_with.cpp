#include "src/platform/open_with.h"

#include <cerrno>
#include <filesystem>
#include <sys/wait.h>

#include "core/fileio/utf8_path.h"
#include "src/platform/spawn.h"

namespace rv {

DefaultAppOpener::~DefaultAppOpener() { reap(); }

void DefaultAppOpener::open(const std::string& path) {
    reap();
    // An absolute path begins with "/", so a file called "-x" is never taken for
    // an option of the opener.
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(utf8_path(path), ec);
    const std::string target = ec ? path : utf8_text(abs);
    auto pid = spawn_detached({program_, target});
    if (pid) children_.push_back(*pid);
}

void DefaultAppOpener::reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace rv
