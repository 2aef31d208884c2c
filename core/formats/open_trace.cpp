/*
 * Opens a trace by checking its size, reading the whole file and choosing a reader. Content
 * decides before the name does: version 1 files are refused and Map-first files recognised by
 * their bytes, and the extension is consulted only for what remains. The bytes sit behind a shared
 * pointer that is moved into the chosen reader, so tests on them must come before that call.
 * absolutize_path stands apart and answers a failed lookup with a fallback path.
 */
#include "core/formats/open_trace.h"

#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "core/fileio/file_info.h"
#include "core/fileio/fileio.h"
#include "core/fileio/utf8_path.h"
#include "core/formats/bytes.h"
#include "core/mapfirst/map.h"
#include "core/mapfirst/read_map_first.h"
#include "core/measure/measure.h"
#include "core/sr4731/block_reader.h"
#include "core/text/path_text.h"
#include "core/text/text.h"

namespace rv {

namespace {

// The file name's extension in lower case; empty without one.
std::string extension_of(const std::string& path) { return ascii_lower(name_extension(file_name_of(path))); }

// Megabytes are decimal here: 70,000,000 bytes print as 70.0 MB.
std::string too_large(const std::string& shown, std::uint64_t size) {
    return fmt::format("{} is {:.1f} MB, larger than the {} MB parser limit", shown,
                       static_cast<double>(size) / 1'000'000.0, static_cast<double>(MAX_TRACE_FILE_BYTES) / 1'000'000.0);
}

bool is_vendor_extension(const std::string& ext) {
    return ext == "msor" || ext == "csor" || ext == "trc" || ext == "tst";
}

}  // namespace

Result<Trace> open_trace(const std::string& path) {
    const std::string name = file_name_of(path);
    // A path that yields no file name is shown whole in the messages.
    const std::string shown = name.empty() ? path : name;

    const auto info = file_info(path);
    if (!info) return fail(fmt::format("cannot stat {}: {}", shown, info.error()));
    // A folder's size says nothing; reading it gives the operating system's message.
    if (!info->is_folder) {
        if (info->size == 0) return fail(fmt::format("{} is empty", shown));
        if (info->size > MAX_TRACE_FILE_BYTES) return fail(too_large(shown, info->size));
    }
    auto read = read_file(path);
    if (!read) return fail(fmt::format("cannot read {}: {}", shown, read.error()));
    // The file may have changed since it was measured.
    if (read->empty()) return fail(fmt::format("{} is empty", shown));
    if (read->size() > MAX_TRACE_FILE_BYTES) return fail(too_large(shown, read->size()));

    // The buffer read becomes the trace's file bytes without another copy.
    auto bytes = std::make_shared<const Bytes>(std::move(*read));
    // Whatever the name: the block-sequence reader would misread one as blocks.
    if (is_version1_sor(*bytes)) return fail("SR-4731 version 1 files are not supported.");
    // Tested before the extension, so a Map-first file is read as one under any name.
    if (is_map_first_sor(*bytes)) return read_map_first_sor(std::move(bytes), path);

    const std::string ext = extension_of(path);
    if (ext == "sor") return read_sor_blocks(std::move(bytes), path);
    if (is_vendor_extension(ext)) {
        // The marker may lie anywhere in the file; without it the block reader is not tried.
        if (!contains_bytes(*bytes, "MapBlock")) {
            return fail(fmt::format(
                "{} file '{}' does not expose the documented block framing; vendor parsers are not implemented for this build.",
                ascii_upper(ext), shown));
        }
        auto trace = read_sor_blocks(std::move(bytes), path);
        // The trace carries the vendor extension in lower case, such as "trc", as its format.
        if (trace) trace->format = ext;
        return trace;
    }
    return fail(fmt::format("unsupported file extension for '{}'", path));
}

std::string absolutize_path(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p = utf8_path(path);
    // Resolving needs an existing path; the error code sends a missing file on to the steps below
    // instead of throwing.
    const fs::path canonical = fs::canonical(p, ec);
    if (!ec) return utf8_text(canonical);
    if (p.is_absolute()) return path;
    const fs::path cwd = fs::current_path(ec);
    if (ec) return path;
    // Joined without resolving, so ".." parts remain in the result.
    return utf8_text(cwd / p);
}

}  // namespace rv
