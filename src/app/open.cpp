#include <algorithm>
#include <filesystem>
#include <string_view>

#include <fmt/format.h>

#include "core/fileio/file_info.h"
#include "core/fileio/fileio.h"
#include "core/fileio/same_file.h"
#include "core/fileio/utf8_path.h"
#include "core/formats/open_trace.h"
#include "core/measure/measure.h"
#include "core/synthesize/synth_text.h"
#include "core/text/path_text.h"
#include "core/text/text.h"
#include "src/app/viewer_app.h"

namespace rv {

namespace {

// The marker that our own writer puts in every SOR file it writes.
constexpr std::string_view OWN_MARKER = "rorevivi-meta-v1";

bool contains_marker(const Bytes& bytes) {
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return all.find(OWN_MARKER) != std::string_view::npos;
}

bool has_sor_extension(const std::string& path) { return ascii_lower(name_extension(file_name_of(path))) == "sor"; }

DocumentOrigin origin_of(const std::string& path, const Trace& trace) {
    // The bytes the trace was read from decide, so that a file changed between two
    // reads cannot give a trace the origin of other content.
    if (has_sor_extension(path) && trace.file_bytes)
        return contains_marker(*trace.file_bytes) ? DocumentOrigin::Own : DocumentOrigin::Foreign;
    return is_own_trace_file(path) ? DocumentOrigin::Own : DocumentOrigin::Foreign;
}

// Puts the path at the front of the recent files, once, and cuts the list.
void add_recent_file(std::vector<std::string>& recent, const std::string& path) {
    // The settings file is UTF-8 text: a name that is not could only be kept
    // changed, and the changed name would open nothing.
    if (!is_valid_utf8(path)) return;
    // As the system resolves it, so that the entry opens this file again after
    // a start from another folder (by name, "link/../x" would be another file).
    const std::string entry = canonical_path(path);
    std::erase_if(recent, [&](const std::string& e) { return same_file(e, entry); });
    recent.insert(recent.begin(), entry);
    if (recent.size() > RECENT_FILES_LIMIT) recent.resize(RECENT_FILES_LIMIT);
}

// The name a message gives a file by: its file name, or the whole path when it has none.
std::string message_name(const std::string& path) {
    std::string name = file_name_of(path);
    return name.empty() ? path : name;
}

}  // namespace

bool is_own_trace_file(const std::string& path) {
    if (!has_sor_extension(path)) return false;
    auto bytes = read_file(path);
    return bytes && contains_marker(*bytes);
}

std::vector<std::string> ViewerApp::open_files(std::optional<std::size_t> except) const {
    std::vector<std::string> out;
    for (std::size_t j = 0; j < traces.size(); ++j) {
        const auto& [t, doc] = traces[j];
        if (j == except || t.path.empty()) continue;
        // A trace made in the program is not the file it was made from: a clone or
        // a reversed copy keeps that file's path until it is saved, yet the file
        // itself is not open.
        if (doc.origin == DocumentOrigin::New) continue;
        out.push_back(t.path);
    }
    return out;
}

bool ViewerApp::open_as_trace(const std::string& path, std::optional<std::size_t> except) const {
    if (path.empty()) return false;
    const std::string key = file_key(path);  // once, not once for each open trace
    const std::vector<std::string> open = open_files(except);
    return std::any_of(open.begin(), open.end(), [&](const std::string& f) { return file_key(f) == key; });
}

Status ViewerApp::open_trace_path(const std::string& path) {
    if (open_as_trace(path)) {
        std::string reason = fmt::format("{} is already open", message_name(path));
        status = fmt::format("{}: {}", file_name_of(path), reason);
        return fail(std::move(reason));
    }
    // Taken before the file is read: a change while it is read shows as one.
    Result<FileStamp> stamp = file_stamp(path);
    auto read = open_trace(path);
    if (!read) {
        status = fmt::format("{}: {}", file_name_of(path), read.error());
        return fail(std::move(read.error()));
    }
    Trace trace = std::move(*read);
    Document doc;
    doc.origin = origin_of(path, trace);
    doc.read_from = path;
    if (doc.origin == DocumentOrigin::Own) {
        doc.own_path = path;
        if (stamp) doc.disk_stamp = std::move(*stamp);
    }

    trace.modified = false;
    const std::size_t n = add_open_trace(std::move(trace), std::move(doc));
    view.reset();
    selected_event.reset();
    status = trace_summary(traces[n].trace, settings.unit);

    add_recent_file(settings.recent_files, path);
    write_settings();  // a failure takes the summary's place in the status line
    return {};
}

void ViewerApp::open_trace_paths(const std::vector<std::string>& paths) {
    std::optional<std::string> first_failure;
    std::size_t failures = 0;
    for (const std::string& p : paths) {
        const Status opened = open_trace_path(p);
        if (opened) continue;
        if (failures++ == 0) first_failure = fmt::format("Could not open {}: {}", message_name(p), opened.error());
    }
    // Each open says its own result; with several, the next one's would hide a failure.
    if (paths.size() < 2 || !first_failure) return;
    status = failures > 1 ? fmt::format("{} (and {} more)", *first_failure, failures - 1) : *first_failure;
}

void ViewerApp::open_trace_dialog() {
    if (!services.file_dialogs) {
        status = NO_FILE_DIALOG_MESSAGE;
        return;
    }
    const std::vector<FileFilter> filters{{"OTDR traces", {"sor", "trc", "msor", "csor", "tst"}},
                                          {"All files", {"*"}}};
    auto chosen = services.file_dialogs->open_file("Open OTDR trace", filters);
    if (!chosen) {
        status = chosen.error();
        return;
    }
    if (!*chosen) return;
    open_trace_path(**chosen);
}

void ViewerApp::open_startup_paths() {
    std::vector<std::string> paths = std::move(startup_paths);
    startup_paths.clear();
    open_trace_paths(paths);
}

std::vector<std::string> scan_trace_folder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(utf8_path(folder), ec);
    if (ec) return out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path entry = it->path();
        std::error_code type_ec;
        // Follows links: a link to a file counts, a link to a folder does not.
        if (!fs::is_regular_file(entry, type_ec) || type_ec) continue;
        const std::string ext = ascii_lower(name_extension(utf8_text(entry.filename())));
        if (ext == "sor" || ext == "trc" || ext == "msor" || ext == "csor" || ext == "tst") {
            out.push_back(utf8_text(entry));
        }
    }
    return out;
}

}  // namespace rv
