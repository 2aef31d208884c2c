#include "core/fileio/linked_write.h"

#include <fmt/format.h>

#include "core/fileio/fileio.h"
#include "core/fileio/own_folder.h"
#include "core/fileio/utf8_path.h"

namespace rv {

Result<std::string> private_temp_folder() {
    auto temp = system_temp_folder();
    if (!temp) return temp;
    return own_folder_in(*temp);
}

namespace linked_write {

Status write_over(const std::string& path, std::span<const std::uint8_t> data) {
    auto earlier = read_file(path);
    if (!earlier) return fail(earlier.error());
    // Written whole and flushed before the file is touched: a crash halfway
    // through the write leaves the earlier contents there.
    auto folder = private_temp_folder();
    if (!folder) return fail(folder.error());
    auto kept = write_new_file(*folder, utf8_text(utf8_path(path).filename()), *earlier);
    if (!kept) return fail(kept.error());
    if (auto written = overwrite_file(path, data); !written) {
        if (!overwrite_file(path, *earlier)) {
            return fail(fmt::format("{}; the earlier contents are kept in {}", written.error(), *kept));
        }
        remove_file(*kept);
        return written;
    }
    remove_file(*kept);
    return {};
}

}  // namespace linked_write

}  // namespace rv
