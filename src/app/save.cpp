#include "core/text/text.h"
#include "src/app/save.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "core/datetime/datetime.h"
#include "core/fileio/file_info.h"
#include "core/fileio/fileio.h"
#include "core/fileio/same_file.h"
#include "core/fileio/utf8_path.h"
#include "core/mapfirst/map.h"
#include "core/measure/measure.h"
#include "core/sr4731/write_sor.h"
#include "core/synthesize/synth_text.h"
#include "core/text/path_text.h"
#include "src/app/viewer_app.h"

namespace rv {

namespace fs = std::filesystem;

namespace {

// Blocks our writer reproduces (or may drop without loss).
constexpr std::array<std::string_view, 9> WRITABLE_BLOCKS{
    "Cksum", "RoreVIVI", "Map", "GenParams", "SupParams", "FxdParams", "KeyEvents", "LnkParams", "DataPts"};

// An empty path is refused before the disk is asked, and a failed query counts as no folder
// instead of throwing.
bool is_folder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(utf8_path(path), ec);
}

// Looks at the link itself, not at its target, so a dangling symbolic link counts as an existing
// file and brings up the overwrite prompt.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(utf8_path(path), ec));
}

// "." stands in when the working folder cannot be read, for example because it was deleted.
std::string current_folder() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? std::string(".") : utf8_text(cwd);
}

// The folder a save went to, as it is remembered for the next save dialog;
// none when the path has no parent at all.
std::optional<std::string> save_folder_of(const std::string& path) {
    const fs::path p = utf8_path(path);
    // A path that ends in a separator, such as "out/", names no file and gives none.
    if (!p.has_filename()) return std::nullopt;
    const fs::path parent = p.parent_path();
    // A bare "a.sor" has an empty parent, which means the current folder.
    if (parent.empty()) return current_folder();
    std::error_code ec;
    // Resolves links and relative parts, so that the remembered folder does not depend on the
    // working folder; if that fails, the parent is kept as given.
    fs::path canonical = fs::canonical(parent, ec);
    return utf8_text(ec ? parent : canonical);
}

// A refusal when the bytes are a Map-first file whose Map names a block we
// cannot write back; nothing otherwise.
std::optional<std::string> vendor_block_refusal(const Bytes& bytes) {
    const ByteView view(bytes.data(), bytes.size());
    if (!is_map_first_sor(view)) return std::nullopt;
    auto map = parse_sor_map(view);
    if (!map) return std::nullopt;
    for (const SorMapEntry& e : map->entries) {
        // The names are compared exactly, letter case included, and the first block outside the
        // list decides.
        if (std::find(WRITABLE_BLOCKS.begin(), WRITABLE_BLOCKS.end(), e.name) == WRITABLE_BLOCKS.end()) {
            return std::string(VENDOR_BLOCK_REFUSAL);
        }
    }
    return std::nullopt;
}

// The path with its extension made "sor" (kept when it already is, in any case).
std::string with_sor_extension(const std::string& path) {
    fs::path p = utf8_path(path);
    const std::string ext = name_extension(utf8_text(p.filename()));
    // The text comes back untouched here, so save_trace_as can tell by comparing that the name was
    // changed: "run.SOR" stays, "run.trc" becomes "run.sor".
    if (ascii_lower(ext) == "sor") return path;
    p.replace_extension(".sor");
    return utf8_text(p);
}

std::string document_name(const ViewerApp& app, std::size_t i) {
    if (i >= app.traces.size() || !app.traces[i].document.display_name) return {};
    return std::string(trim_white_space(*app.traces[i].document.display_name));
}

// Keeps "a.SOR" as it is and turns "a.trc" into "a.sor"; a name without a stem becomes
// "trace.sor".
std::string sor_name_from(const std::string& name) {
    if (ascii_lower(name_extension(name)) == "sor") return name;
    std::string stem = name_stem(name);
    if (stem.empty()) stem = "trace";
    return fmt::format("{}.sor", stem);
}

std::string safe_fiber_id(const std::string& id) {
    std::string out;
    // One "_" per character (not per byte) that is not a letter, digit, "-", "." or "_".
    for (std::size_t k = 0; k < id.size();) {
        // next_code_point moves k forward, which is why the loop has no step of its own. "Fiber
        // 7/ä" gives "Fiber_7__": the two-byte "ä" adds a single "_".
        const char32_t c = next_code_point(id, k);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_';
        out += keep ? static_cast<char>(c) : '_';
    }
    return out;
}

// The notice of a failed save of one file.
std::string save_failure_notice(const std::string& path, const std::string& reason) {
    return fmt::format("Could not save {}:\n{}", file_name_of(path), reason);
}

}  // namespace

// pos moves on before the test, so a caller that passes the same pos again resumes after the last
// hit and never gets one target twice.
std::optional<std::string> next_existing_target(const std::vector<SaveTarget>& targets, std::size_t& pos) {
    while (pos < targets.size()) {
        const SaveTarget& t = targets[pos++];
        if (exists(t.path)) return t.path;
    }
    return std::nullopt;
}

bool ViewerApp::saves_in_place(std::size_t i) const {
    if (i >= traces.size()) return false;
    const auto& [t, doc] = traces[i];
    return doc.origin == DocumentOrigin::Own && !t.path.empty() && doc.own_path == t.path;
}

bool ViewerApp::changed_on_disk(std::size_t i) const {
    if (i >= traces.size()) return false;
    const Document& doc = traces[i].document;
    if (!doc.own_path || !doc.disk_stamp) return false;
    // A file that is gone holds nothing to lose.
    const Result<FileStamp> now = file_stamp(*doc.own_path);
    return now && *now != *doc.disk_stamp;
}

std::optional<std::string> ViewerApp::source_file_refusal(std::size_t i, const std::string& path) const {
    if (i >= traces.size() || !exists(path)) return std::nullopt;
    const auto& [t, doc] = traces[i];
    if (doc.own_path && same_file(*doc.own_path, path)) return std::nullopt;
    const bool came_from = same_file(t.path, path) || (doc.read_from && same_file(*doc.read_from, path));
    if (!came_from || is_own_trace_file(path)) return std::nullopt;
    return std::string(VENDOR_SOURCE_REFUSAL);
}

SaveOutcome ViewerApp::save_trace(std::size_t i) {
    if (i >= traces.size()) return SaveOutcome::Failed;
    const DocumentOrigin origin = traces[i].document.origin;
    const bool modified = is_modified(i);
    if (origin == DocumentOrigin::Own && modified) {
        if (!saves_in_place(i)) return save_trace_as(i);
        const std::string path = traces[i].trace.path;
        if (changed_on_disk(i)) {
            overwrite_prompt.emplace();
            overwrite_prompt->in_place = {{i, path}};
            overwrite_prompt->single = true;
            overwrite_prompt->changed = {path};
            return SaveOutcome::Pending;
        }
        return write_save_as(i, path);
    }
    if (origin == DocumentOrigin::New || modified) return save_trace_as(i);
    status = "No changes to save.";
    return SaveOutcome::Done;
}

SaveOutcome ViewerApp::save_trace_as(std::size_t i) {
    // No dialog for a trace that is not there (a stale index from a panel).
    if (i >= traces.size()) return SaveOutcome::Failed;
    const std::string proposal = suggest_sor_file_name(i);
    std::string start = default_save_dir(i);
    if (!is_folder(start)) start.clear();
    if (!services.file_dialogs) {
        status = NO_FILE_DIALOG_MESSAGE;
        return SaveOutcome::Cancelled;
    }
    auto chosen = services.file_dialogs->save_file("Save as SOR", proposal, FileFilter{"SOR traces", {"sor"}}, start);
    if (!chosen) {
        status = chosen.error();
        return SaveOutcome::Cancelled;
    }
    if (!*chosen) return SaveOutcome::Cancelled;
    const std::string path = with_sor_extension(**chosen);
    std::optional<std::string> refusal = source_file_refusal(i, path);
    if (open_as_trace(path, i)) refusal = "it is open as another trace";
    if (refusal) {
        status = fmt::format("Could not save {}: {}", file_name_of(path), *refusal);
        return SaveOutcome::Failed;
    }
    // The file dialog asked about the name typed, and knows nothing of a change
    // on disk since this program read or wrote the file.
    const std::optional<std::string>& own_path = traces[i].document.own_path;
    const bool changed = own_path && same_file(*own_path, path) && changed_on_disk(i);
    const bool unasked = path != **chosen && exists(path);
    if (changed || unasked) {
        overwrite_prompt.emplace();
        overwrite_prompt->folder = {{i, path}};
        overwrite_prompt->single = true;
        (changed ? overwrite_prompt->changed : overwrite_prompt->existing).push_back(path);
        return SaveOutcome::Pending;
    }
    return write_save_as(i, path);
}

// Shared by the direct path and by the answer to the prompt, so that a failure gives the same
// notice either way.
SaveOutcome ViewerApp::write_save_as(std::size_t i, const std::string& path) {
    if (auto saved = save_trace_sor(i, path); !saved) {
        notice = save_failure_notice(path, saved.error());
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Done;
}

Status ViewerApp::save_trace_sor(std::size_t i, const std::string& path, Status* settings_written) {
    if (i >= traces.size()) return fail("Trace not found.");
    if (auto refusal = source_file_refusal(i, path)) return fail(*refusal);
    auto& [t, doc] = traces[i];
    std::optional<Trace> copy = clone_optional_trace(&t);
    if (doc.origin == DocumentOrigin::Foreign) copy->file_bytes.reset();
    if (copy->file_bytes) {
        if (auto refusal = vendor_block_refusal(*copy->file_bytes)) return fail(*refusal);
    }
    const auto bytes = write_sor(*copy);
    if (!bytes) return fail(bytes.error());
    if (auto written = write_file_atomic(path, *bytes); !written) return fail(written.error());

    t.path = path;
    t.format = "sor";
    t.file_bytes.reset();
    t.modified = false;
    doc.origin = DocumentOrigin::Own;
    doc.own_path = path;
    doc.saved_revision = doc.revision;
    // Taken at once: what stands there now is what was written.
    Result<FileStamp> stamp = file_stamp(path);
    doc.disk_stamp = stamp ? std::optional<FileStamp>(std::move(*stamp)) : std::nullopt;
    sync_modified_flag(i);
    status = fmt::format("Saved {}", file_name_of(path));
    if (auto folder = save_folder_of(path); folder && !folder->empty()) {
        // Kept as UTF-8 text, so that the settings file stays readable (see open).
        std::string text = valid_utf8_text(*folder);
        if (text != settings.last_save_dir) {
            settings.last_save_dir = std::move(text);
            Status written = write_settings();  // a failure takes the place of "Saved"
            if (settings_written) *settings_written = std::move(written);
        }
    }
    return {};
}

std::string ViewerApp::default_save_dir(std::size_t i) const {
    // The dialogs of Windows open a folder only when it is written with its own
    // separator; elsewhere this changes nothing.
    auto shown = [](const std::string& folder) { return utf8_text(utf8_path(folder).make_preferred()); };
    if (is_folder(settings.last_save_dir)) return shown(settings.last_save_dir);
    if (i < traces.size() && !traces[i].trace.path.empty()) {
        // A trace opened by a relative path lies in a folder of the current one.
        const std::string parent = utf8_text(utf8_path(absolute_path(traces[i].trace.path)).parent_path());
        if (is_folder(parent)) return shown(parent);
    }
    if (const auto home = known_home_dir(); home && is_folder(utf8_text(*home))) return shown(utf8_text(*home));
    return current_folder();
}

std::string ViewerApp::suggest_sor_file_name(std::size_t i) const {
    if (i >= traces.size()) return "trace.sor";
    const auto& [t, doc] = traces[i];
    const std::string name = document_name(*this, i);
    // An own trace whose path is not the file it may write in place (undo brought
    // back the path of the file it was opened from before a Save as) is named as
    // a foreign one, so that Save as does not propose that file again.
    const bool foreign = doc.origin == DocumentOrigin::Foreign ||
                         (doc.origin == DocumentOrigin::Own && !t.path.empty() && !saves_in_place(i));
    if (foreign) {
        std::string stem;
        if (!name.empty()) {
            stem = name_stem(name);
            if (stem.empty()) stem = name;
        } else {
            stem = name_stem(file_name_of(t.path));
        }
        if (stem.empty()) stem = "trace";
        return fmt::format("{}-edited.sor", stem);
    }
    if (!name.empty()) return sor_name_from(name);
    if (!t.path.empty()) {
        const std::string file = file_name_of(t.path);
        if (!file.empty()) return sor_name_from(file);
    }
    if (!t.header.fiber_id.empty()) return fmt::format("{}.sor", safe_fiber_id(t.header.fiber_id));
    return fmt::format("trace_{}.sor", i);
}

void ViewerApp::save_all(std::optional<CloseKind> waiting, std::size_t index) {
    const std::vector<std::size_t> modified = modified_traces(*this);
    if (modified.empty()) {
        status = "All traces are up to date.";
        if (waiting) finish_close(*waiting, index);
        return;
    }
    std::vector<SaveTarget> in_place;
    std::vector<std::string> changed;
    std::vector<std::size_t> to_folder;
    for (std::size_t b : modified) {
        if (saves_in_place(b)) {
            in_place.push_back({b, traces[b].trace.path});
            if (changed_on_disk(b)) changed.push_back(traces[b].trace.path);
        } else {
            to_folder.push_back(b);
        }
    }
    std::vector<SaveTarget> folder_targets;
    if (!to_folder.empty()) {
        std::string start = default_save_dir(to_folder.front());
        if (!is_folder(start)) start.clear();
        if (!services.file_dialogs) {
            status = NO_FILE_DIALOG_MESSAGE;
            return;
        }
        auto chosen = services.file_dialogs->pick_folder("Save new traces to folder", start);
        if (!chosen) {
            status = chosen.error();
            return;
        }
        if (!*chosen) {
            status = "Save all cancelled.";
            return;
        }
        const std::string folder = **chosen;
        std::error_code ec;
        fs::create_directories(utf8_path(folder), ec);  // a failure shows in the saves themselves
        std::vector<std::string> given;      // names given in this batch, lower-cased
        // A copy made from an open file keeps that file's name; saved into the
        // file's own folder it must not land on that file, or on any other file
        // open as a trace: two traces would then hold one file. Looked up by key,
        // since thousands of traces may be saved against thousands open.
        std::set<std::string> open_keys;
        for (const std::string& f : open_files()) open_keys.insert(file_key(f));
        // Nor on the vendor file it was made from, which no save writes over.
        auto taken = [&](std::size_t trace, const std::string& candidate) {
            if (std::find(given.begin(), given.end(), ascii_lower(candidate)) != given.end()) return true;
            const std::string full = utf8_text(utf8_path(folder) / utf8_path(candidate));
            return open_keys.contains(file_key(full)) || source_file_refusal(trace, full).has_value();
        };
        for (std::size_t l : to_folder) {
            const std::string name = suggest_sor_file_name(l);
            std::string stem = name_stem(name);
            if (stem.empty()) stem = "trace";
            std::string ext = name_extension(name);
            if (ext.empty()) ext = "sor";
            std::string candidate = fmt::format("{}.{}", stem, ext);
            for (int k = 2; taken(l, candidate); ++k) {
                candidate = fmt::format("{}-{}.{}", stem, k, ext);
            }
            given.push_back(ascii_lower(candidate));
            folder_targets.push_back({l, utf8_text(utf8_path(folder) / utf8_path(candidate))});
        }
    }
    std::vector<std::string> existing;
    std::size_t pos = 0;
    while (auto p = next_existing_target(folder_targets, pos)) existing.push_back(*p);
    if (existing.empty() && changed.empty()) {
        perform_saves(in_place, folder_targets, waiting, index);
        return;
    }
    overwrite_prompt = OverwritePrompt{waiting, index, std::move(in_place), std::move(folder_targets),
                                       std::move(existing)};
    overwrite_prompt->changed = std::move(changed);
}

// A failed save does not stop the ones after it. Failures are gathered into one notice and hold
// back the waiting close; a failed settings write only replaces the final status text.
void ViewerApp::perform_saves(const std::vector<SaveTarget>& in_place, const std::vector<SaveTarget>& folder,
                              std::optional<CloseKind> waiting, std::size_t index) {
    const std::size_t total = in_place.size() + folder.size();
    std::size_t saved = 0;
    std::vector<std::string> failures;
    std::optional<std::string> settings_failure;  // the status text of a failed settings write
    for (const auto* list : {&in_place, &folder}) {
        for (const SaveTarget& t : *list) {
            Status settings_written;
            if (auto ok = save_trace_sor(t.trace, t.path, &settings_written)) {
                ++saved;
                // Copied at once, because the next save puts its own text into status.
                if (!settings_written) settings_failure = status;
            } else {
                failures.push_back(fmt::format("{}: {}", file_name_of(t.path), ok.error()));
            }
        }
    }
    if (!failures.empty()) {
        // With three targets and one failure this reads "Saved 2 of 3 trace(s).", unless a
        // settings failure takes its place.
        status = settings_failure.value_or(fmt::format("Saved {} of {} trace(s).", saved, total));
        std::string lines;
        for (const std::string& f : failures) {
            if (!lines.empty()) lines += "\n";
            lines += f;
        }
        notice = fmt::format("Could not save {} trace(s):\n{}", failures.size(), lines);
        return;
    }
    status = settings_failure.value_or(fmt::format("Saved {} trace(s).", saved));
    if (waiting) finish_close(*waiting, index);
}

void ViewerApp::answer_overwrite_prompt(bool overwrite) {
    if (!overwrite_prompt) return;
    OverwritePrompt plan = std::move(*overwrite_prompt);
    overwrite_prompt.reset();
    if (!overwrite) {
        status = plan.report ? "Export cancelled." : plan.single ? "Save cancelled." : "Save all cancelled.";
        return;
    }
    if (plan.report) {
        write_report(*this, plan.report->command, plan.report->path);
        return;
    }
    if (plan.single) {
        const std::vector<SaveTarget>& one = plan.folder.empty() ? plan.in_place : plan.folder;
        if (one.size() == 1 && write_save_as(one.front().trace, one.front().path) == SaveOutcome::Done &&
            plan.waiting_close) {
            finish_close(*plan.waiting_close, plan.close_trace);
        }
        return;
    }
    perform_saves(plan.in_place, plan.folder, plan.waiting_close, plan.close_trace);
}

}  // namespace rv
