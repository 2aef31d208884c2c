#include "core/fileio/fileio.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "core/fileio/linked_write.h"
#include "core/text/text.h"

namespace rv {

namespace {

std::string os_error(int err) { return std::strerror(err); }

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Result<std::vector<std::uint8_t>> read_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(os_error(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(os_error(err));
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(os_error(EISDIR));
    }
    std::vector<std::uint8_t> data;
    if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail(os_error(err));
        }
        if (got == 0) break;
        data.insert(data.end(), chunk, chunk + got);
    }
    ::close(fd);
    return data;
}

namespace {

// The file a path names: a symbolic link is followed to the file it points to, so
// that writing through a link updates that file instead of replacing the link.
std::string write_target(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// Makes the folder's entry for the renamed file durable. A file system that cannot
// sync a folder, or a folder that we may write to but not read, is left as it is.
Status sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES ? Status{} : fail(os_error(errno));
    const int synced = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (synced != 0 && err != EINVAL && err != ENOTSUP) return fail(os_error(err));
    return {};
}

// Creates a new file beside `path` (in its folder) under a name no other file
// has, mode 0600; gives its name and descriptor. The stem of that name is the
// target's name cut at a character boundary so that the whole name fits the
// folder's limit.
Result<std::pair<std::string, int>> create_temporary_beside(const std::string& path) {
    const std::string folder = folder_of(path);
    constexpr std::string_view PREFIX = ".";
    constexpr std::string_view SUFFIX = ".tmp-XXXXXX";
    const std::size_t limit = file_name_limit(folder);
    const std::size_t room = limit > PREFIX.size() + SUFFIX.size() ? limit - PREFIX.size() - SUFFIX.size() : 0;
    std::string tmpl = folder + "/";
    tmpl.append(PREFIX).append(utf8_prefix(base_of(path), room)).append(SUFFIX);
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fail(os_error(errno));
    return std::pair{std::string(name.data()), fd};
}

// Writes all of `data` at the descriptor's position; errno tells why not.
bool write_all(int fd, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(fd, data.data() + done, data.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Gives the new file the owner and group of the file it replaces, as far as
// this user may (only root gives a file away; a member of the group may give
// it that group), then the mode, which a change of owner can narrow.
int keep_owner_and_mode(int fd, const struct stat* replaced, mode_t mode) {
    if (replaced && (replaced->st_uid != ::geteuid() || replaced->st_gid != ::getegid())) {
        if (::fchown(fd, replaced->st_uid, replaced->st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), replaced->st_gid) != 0) {
            // Neither is this user's to give: the new file stays this user's.
        }
    }
    return ::fchmod(fd, mode);
}

}  // namespace

Status write_file_atomic(const std::string& requested, std::span<const std::uint8_t> data, AtLink at_link) {
    const std::string path = at_link == AtLink::Follow ? write_target(requested) : requested;
    // A link that is to be replaced is not the file: its target's mode and
    // permissions play no part.
    struct stat lst {};
    const bool link_replaced = at_link == AtLink::Replace && ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    // The rename needs only the folder's permission; a file this user may not
    // write is refused as a plain write would refuse it.
    if (!link_replaced && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return fail(os_error(errno));
    struct stat st {};
    const bool replaces = !link_replaced && ::stat(path.c_str(), &st) == 0;
    if (replaces && S_ISDIR(st.st_mode)) return fail(os_error(EISDIR));
    // A rename would leave the file's other names on the earlier contents.
    if (replaces && at_link == AtLink::Follow && S_ISREG(st.st_mode) && st.st_nlink > 1)
        return linked_write::write_over(path, data);

    // The temporary file lies beside the target so that the rename stays on one
    // file system and replaces the target in one step.
    auto created = create_temporary_beside(path);
    if (!created) return fail(created.error());
    const auto [tmp, fd] = *created;
    auto give_up = [&](int err) -> Status {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(os_error(err));
    };

    // mkostemp creates the file 0600; a written document should get the usual
    // mode (0666 less the umask), and an existing target keeps its own mode.
    mode_t mode;
    if (replaces) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (keep_owner_and_mode(fd, replaces ? &st : nullptr, mode) != 0) return give_up(errno);
    if (!write_all(fd, data)) return give_up(errno);
    if (::fsync(fd) != 0) return give_up(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail(os_error(err));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail(os_error(err));
    }
    // Without this a crash soon after could bring back the old entry.
    return sync_folder(folder_of(path));
}

namespace linked_write {

Status overwrite_file(const std::string& path, std::span<const std::uint8_t> data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return fail(os_error(errno));
    const bool ok = write_all(fd, data) && ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
    const int err = errno;
    if (::close(fd) != 0 && ok) return fail(os_error(errno));
    if (!ok) return fail(os_error(err));
    return {};
}

Result<std::string> write_new_file(const std::string& folder, const std::string& name,
                                   std::span<const std::uint8_t> data) {
    auto created = create_temporary_beside(folder + "/" + name);
    if (!created) return fail(created.error());
    const auto [kept, fd] = *created;
    const bool ok = write_all(fd, data) && ::fsync(fd) == 0;
    const int err = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(kept.c_str());
        return fail(os_error(ok ? errno : err));
    }
    return kept;
}

void remove_file(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace linked_write

std::size_t file_name_limit(const std::string& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

Status write_file_atomic(const std::string& path, const std::string& text, AtLink at_link) {
    return write_file_atomic(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        at_link);
}

}  // namespace rv
