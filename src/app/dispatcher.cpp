// handle_command: one road per command. Every report is built whole in memory and
// written in one piece; outcomes go to the status line only.
#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "core/edit/sample_edits.h"
#include "core/edit/trace_ops.h"
#include "core/fileio/fileio.h"
#include "core/fileio/own_folder.h"
#include "core/fileio/utf8_path.h"
#include "core/formats/open_trace.h"
#include "core/measure/measure.h"
#include "core/report/detail_report.h"
#include "core/report/pdf.h"
#include "core/report/summary_report.h"
#include "core/report/xlsx.h"
#include "core/text/path_text.h"
#include "core/text/text.h"
#include "src/app/commands.h"
#include "src/app/event_dialog.h"
#include "src/app/trace_edits.h"
#include "src/app/viewer_app.h"

namespace rv {

namespace {

constexpr const char* OPEN_FIRST = "Open a trace first.";
constexpr const char* NOTHING_TO_SAVE = "Nothing to save. Open a trace first.";
constexpr const char* NO_TRACES_OPEN = "No traces open.";

const FileFilter TRACE_FILTER{"OTDR traces", {"sor", "trc", "msor", "csor", "tst"}};
const FileFilter PDF_FILTER{"PDF document", {"pdf"}};
const FileFilter XLSX_FILTER{"Excel workbook", {"xlsx"}};

// The file-name stem of the trace's path, or "report" when there is none.
std::string report_stem(const Trace& t) {
    // For a file named line7.sor the callers suggest line7.xlsx, line7.pdf or line7-detail.pdf.
    // Without the fallback, a trace with no file name would be offered a bare extension.
    std::string stem = name_stem(file_name_of(t.path));
    return stem.empty() ? std::string("report") : stem;
}

// A dialog's answer: the chosen path, or none when cancelled. A dialog that could
// not be shown at all says so in the status line.
std::optional<std::string> chosen_path(ViewerApp& app, const DialogResult& answer) {
    // Two layers are unwrapped here: the result may hold an error, and a good result may still
    // hold no path. A cancelled dialog therefore returns none and leaves the status line as it
    // was.
    if (!answer) {
        app.status = answer.error();
        return std::nullopt;
    }
    return *answer;
}

// Returns none when there is no dialog service, when the dialog failed and when it was cancelled.
// The first two have already set the status, so callers simply return.
std::optional<std::string> ask_save_path(ViewerApp& app, const std::string& title, const std::string& suggested,
                                         const FileFilter& filter) {
    if (!app.services.file_dialogs) {
        app.status = NO_FILE_DIALOG_MESSAGE;
        return std::nullopt;
    }
    return chosen_path(app, app.services.file_dialogs->save_file(title, suggested, filter, ""));
}

// The status texts of an export and the opening of the written file.
void finish_export(ViewerApp& app, const std::string& path, const Status& written) {
    if (!written) {
        app.status = fmt::format("Export failed: {}", written.error());
        return;
    }
    app.status = fmt::format("Exported {}", path);
    open_with_shell(app, path, OpenedFile::Export);
}

// Adds a trace made from another (clone, reverse) and shows it from the start.
void add_derived_trace(ViewerApp& app, Trace trace) {
    app.add_trace(std::move(trace));
    // The visible range and the selected event were those of the trace shown before, so neither is
    // carried over to the new one.
    app.view.reset();
    app.selected_event.reset();
}

void clone_or_reverse(ViewerApp& app, bool reverse) {
    const Trace* t = app.current_trace();
    if (t == nullptr) {
        app.status = OPEN_FIRST;
        return;
    }
    // Either way the result is a separate object, so the source trace is left as it is. `t` is not
    // used after the new trace is added, since adding to the list may invalidate it.
    Trace made = reverse ? reverse_trace(*t) : t->detached_copy();
    // Must be read before the move two lines down, which leaves `made` without a reliable path.
    const std::string name = file_name_of(made.path);
    add_derived_trace(app, std::move(made));
    app.status = (reverse ? "Reverse trace created: " : "Cloned trace: ") + name;
}

void open_reverse_trace(ViewerApp& app) {
    if (!app.services.file_dialogs) {
        app.status = NO_FILE_DIALOG_MESSAGE;
        return;
    }
    auto path = chosen_path(app, app.services.file_dialogs->open_file("Open reverse trace", {TRACE_FILTER}));
    if (!path) return;
    // A new document made from the file: no already-open check, no recent entry.
    auto read = open_trace(*path);
    // A file that cannot be read leaves the open traces, the view and the selection untouched.
    if (!read) {
        app.status = fmt::format("Open reverse failed: {}", read.error());
        return;
    }
    // The trace as read is dropped after this; only its reversed form joins the list. The status
    // names the chosen file, whereas clone_or_reverse names the trace it made.
    add_derived_trace(app, reverse_trace(*read));
    app.status = fmt::format("Reversed trace opened: {}", file_name_of(*path));
}

void open_reversed_folder(ViewerApp& app) {
    if (!app.services.file_dialogs) {
        app.status = NO_FILE_DIALOG_MESSAGE;
        return;
    }
    auto folder = chosen_path(app, app.services.file_dialogs->pick_folder("Open reverse traces from folder", ""));
    if (!folder) return;
    std::vector<std::string> files = scan_trace_folder(*folder);
    // std::filesystem::path compares component by component.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        // By component, a/z.sor comes before a-b/c.sor, because "a" sorts before "a-b". Compared
        // as plain strings the order would be the reverse, since "-" has a lower code than "/".
        return utf8_path(a) < utf8_path(b);
    });
    std::size_t added = 0;
    for (const std::string& f : files) {
        auto read = open_trace(f);
        // An unreadable file is skipped without stopping the rest and shows up only in the count:
        // five files with two unreadable ones report 3.
        if (!read) continue;
        app.add_trace(reverse_trace(*read));
        ++added;
    }
    // Done once after the loop, which is why the loop calls add_trace directly and not
    // add_derived_trace. It also happens when no file could be added.
    app.view.reset();
    app.selected_event.reset();
    app.status = fmt::format("Opened {} reversed trace(s) from folder", added);
}

// How many names Print tries while earlier prints are held open.
constexpr int PRINT_NAMES = 20;

void print_trace(ViewerApp& app) {
    const Trace* t = app.current_trace();
    if (t == nullptr) {
        app.status = OPEN_FIRST;
        return;
    }
    Result<std::string> folder =
        app.services.temp_folder ? app.services.temp_folder() : Result<std::string>(fail("no temporary folder"));
    if (!folder) {
        app.status = fmt::format("Print failed: {}", folder.error());
        return;
    }
    // The shared temporary folder is anyone's: the file goes into a folder of
    // the user's own, and never through a link.
    Result<std::string> own = own_folder_in(*folder);
    if (!own) {
        app.status = fmt::format("Print failed: {}", own.error());
        return;
    }
    const std::string bytes = detail_report_bytes(*t);
    const std::size_t position = *app.selected;  // in the trace list: it names the file
    std::string path;
    Status written;
    // An earlier print still open in a viewer that holds it gets a sibling.
    for (int k = 1; k <= PRINT_NAMES; ++k) {
        const std::string name = k == 1 ? fmt::format("rorevivi-print-{}.pdf", position)
                                        : fmt::format("rorevivi-print-{}-{}.pdf", position, k);
        path = utf8_text(utf8_path(*own) / utf8_path(name));
        written = write_file_atomic(path, bytes, AtLink::Replace);
        if (written || written.error() != FILE_IN_USE_MESSAGE) break;
    }
    if (!written) {
        app.status = fmt::format("Print failed: {}", written.error());
        return;
    }
    app.status = fmt::format("Print report: {}", path);
    open_with_shell(app, path, OpenedFile::Print);
}

// The file dialog of a report command: its title, proposed name and filter.
struct ReportDialog {
    const char* title;
    std::string suggested;
    const FileFilter& filter;
};

// The dialog of a report command, or none with the status text of what it
// lacks (a current trace, or any trace).
std::optional<ReportDialog> report_dialog(ViewerApp& app, Command command) {
    const bool all = command == Command::ReportAllXlsx || command == Command::ReportAllPdf;
    if (all && app.traces.empty()) {
        app.status = NO_TRACES_OPEN;
        return std::nullopt;
    }
    const Trace* t = app.current_trace();
    if (!all && t == nullptr) {
        app.status = OPEN_FIRST;
        return std::nullopt;
    }
    switch (command) {
        case Command::ReportExcel:
            return ReportDialog{"Report in Excel format", report_stem(*t) + ".xlsx", XLSX_FILTER};
        case Command::ExportPdf:
            return ReportDialog{"Export PDF", report_stem(*t) + ".pdf", PDF_FILTER};
        case Command::DetailReport:
            return ReportDialog{"Detail report", report_stem(*t) + "-detail.pdf", PDF_FILTER};
        case Command::ReportAllXlsx:
            return ReportDialog{"Report on all traces in xlsx", "traces.xlsx", XLSX_FILTER};
        default:
            return ReportDialog{"Report on all traces in PDF", "OTDR_report.pdf", PDF_FILTER};
    }
}

// The path with `extension` added when its file name does not end in it (in
// any letter case): "report" gives "report.pdf", "route.sor" "route.sor.pdf".
std::string with_report_extension(const std::string& path, const std::string& extension) {
    const std::string name = file_name_of(path);
    if (ascii_lower(name_extension(name)) == extension) return path;
    return path + (name.ends_with('.') ? "" : ".") + extension;
}

// Why a report must not be written to path: a trace open from that file, or a
// trace file of ours; none otherwise.
std::optional<std::string> report_target_refusal(const ViewerApp& app, const std::string& path) {
    if (app.open_as_trace(path)) return fmt::format("{} is open as a trace", file_name_of(path));
    if (is_own_trace_file(path)) return fmt::format("{} is one of this program's trace files", file_name_of(path));
    return std::nullopt;
}

// A report command: its dialog, the name given the filter's extension, then the
// report written, or refused, or asked about first when the name that took
// the extension is an existing file the dialog did not ask about.
void export_report(ViewerApp& app, Command command) {
    const std::optional<ReportDialog> dialog = report_dialog(app, command);
    if (!dialog) return;
    auto chosen = ask_save_path(app, dialog->title, dialog->suggested, dialog->filter);
    if (!chosen) return;
    const std::string path = with_report_extension(*chosen, dialog->filter.extensions.front());
    for (const std::string& target : {*chosen, path}) {
        if (auto refusal = report_target_refusal(app, target)) {
            app.status = fmt::format("Export failed: {}", *refusal);
            return;
        }
    }
    std::error_code ec;
    if (path != *chosen && std::filesystem::exists(std::filesystem::symlink_status(utf8_path(path), ec))) {
        app.overwrite_prompt = OverwritePrompt{};
        app.overwrite_prompt->existing.push_back(path);
        app.overwrite_prompt->report = ReportTarget{command, path};
        return;
    }
    write_report(app, command, path);
}

// Opens one of the Tools dialogs on the current trace after `prefill`.
template <class Prefill>
void open_trace_dialog_with(ViewerApp& app, bool ViewerApp::*open_flag, Prefill&& prefill) {
    const Trace* t = app.current_trace();
    if (t == nullptr) {
        app.status = OPEN_FIRST;
        return;
    }
    // The values are filled in before the flag is raised, so the dialog does not open on those of
    // an earlier trace. The flag is a pointer to member, which lets one function serve the
    // attenuation, noise, parameters and trim dialogs.
    prefill(*t);
    app.*open_flag = true;
}

}  // namespace

namespace {

// The status line of a written file that its associated program could not open.
std::string not_opened_text(const OpeningFile& file, const std::string& why) {
    if (file.kind == OpenedFile::Print)
        return fmt::format("Print report written to {}, but it could not be opened: {}", file.path, why);
    return fmt::format("Exported {}, but it could not be opened: {}", file.path, why);
}

// The open traces in list order, for the reports on all of them. The copies
// share the sample buffers and file bytes with the open traces.
std::vector<Trace> trace_copies(const ViewerApp& app) {
    std::vector<Trace> out;
    out.reserve(app.traces.size());
    for (const OpenTrace& each : app.traces) out.push_back(each.trace);
    return out;
}

}  // namespace

void open_with_shell(ViewerApp& app, const std::string& path, OpenedFile kind) {
    // Through the platform's opener (argument vector): no shell parses the path,
    // so a file name holding "&" or ";" cannot run a command.
    if (!app.services.open_with) return;
    const OpeningFile file{path, kind};
    if (Status started = app.services.open_with->open(path); !started) {
        app.status = not_opened_text(file, started.error());
        return;
    }
    app.opening.push_back(file);
}

void collect_opened_files(ViewerApp& app) {
    if (!app.services.open_with) return;
    for (const OpenEnded& ended : app.services.open_with->reap()) {
        const auto it = std::find_if(app.opening.begin(), app.opening.end(),
                                     [&](const OpeningFile& f) { return f.path == ended.path; });
        if (it == app.opening.end()) continue;
        // Known only now, frames after "Exported": it takes the status line over.
        if (!ended.result) app.status = not_opened_text(*it, ended.result.error());
        app.opening.erase(it);
    }
}

void write_report(ViewerApp& app, Command command, const std::string& path) {
    const Trace* t = app.current_trace();
    Status written;
    switch (command) {
        case Command::ReportAllXlsx:
            written = write_all_traces_workbook(path, trace_copies(app));
            break;
        case Command::ReportAllPdf: {
            std::vector<std::string> pages;
            pages.reserve(app.traces.size());
            for (const OpenTrace& each : app.traces) pages.push_back(summary_report_page(each.trace));
            written = write_file_atomic(path, assemble_pdf(pages));
            break;
        }
        default:
            if (t == nullptr) {
                app.status = OPEN_FIRST;
                return;
            }
            if (command == Command::ReportExcel) {
                written = write_trace_workbook(path, *t);
            } else if (command == Command::DetailReport) {
                written = detail_report_pdf(*t, path);
            } else {
                written = write_file_atomic(path, assemble_pdf({summary_report_page(*t)}));
            }
            break;
    }
    finish_export(app, path, written);
}

void open_create_dialog(ViewerApp& app) {
    app.create_form = fresh_create_form(app, app.current_trace());
    // Must follow the assignment above, which replaces the whole form and its open flag with it.
    // The form is built even with no current trace, as the pointer may be null.
    app.create_form.open = true;
    app.create_tab = CreateTraceTab::Main;
}

void handle_command(ViewerApp& app, const CommandRequest& request) {
    switch (request.command) {
        case Command::CreateTrace:
            open_create_dialog(app);
            break;
        case Command::Undo:
            app.undo();
            break;
        case Command::Redo:
            app.redo();
            break;
        case Command::SelectAllTraces:
            if (app.traces.empty()) {
                app.status = "No traces to select.";
                break;
            }
            app.multi_selection.clear();
            for (std::size_t i = 0; i < app.traces.size(); ++i) app.multi_selection.push_back(i);
            app.status = fmt::format("Selected {} traces.", app.multi_selection.size());
            break;
        case Command::OpenTrace:
            app.open_trace_dialog();
            break;
        case Command::OpenPath:
            app.open_trace_path(request.path);
            break;
        case Command::CloneTrace:
            clone_or_reverse(app, false);
            break;
        case Command::CreateReverseTrace:
            clone_or_reverse(app, true);
            break;
        case Command::OpenReverseTrace:
            open_reverse_trace(app);
            break;
        case Command::OpenReversedTracesFromFolder:
            open_reversed_folder(app);
            break;
        case Command::Save:
            if (app.current_trace() == nullptr) {
                app.status = NOTHING_TO_SAVE;
            } else {
                app.save_trace(*app.selected);
            }
            break;
        case Command::SaveAs:
            if (app.current_trace() == nullptr) {
                app.status = NOTHING_TO_SAVE;
            } else {
                app.save_trace_as(*app.selected);
            }
            break;
        case Command::SaveAllToFolder:
            app.save_all(std::nullopt, 0);
            break;
        case Command::Print:
            print_trace(app);
            break;
        case Command::CloseTrace:
            if (app.current_trace() == nullptr) {
                app.status = "Nothing to close. Open a trace first.";
            } else {
                app.request_close_trace(*app.selected);
            }
            break;
        case Command::CloseAll:
            if (app.traces.empty()) {
                app.status = "Nothing to close.";
            } else {
                app.request_close_all();
            }
            break;
        case Command::Exit:
            app.request_exit();
            break;
        case Command::ZoomIn:
            app.view.zoom_about(0.5, 1.5, min_view_width(app.current_trace()));
            break;
        case Command::ZoomOut:
            app.view.zoom_about(0.5, 0.6666666666666666, min_view_width(app.current_trace()));
            break;
        case Command::Zoom1To1:
            app.view.x0 = 0.0;
            app.view.x1 = 1.0;
            break;
        case Command::AddEvent:
            open_event_dialog(app, EventDialogMode::Add);
            break;
        case Command::DeleteEvent:
            delete_selected_event(app);
            break;
        case Command::EventProperties:
            open_event_dialog(app, EventDialogMode::Properties);
            break;
        case Command::CorrectSplice:
            open_event_dialog(app, EventDialogMode::CorrectSplice);
            break;
        case Command::CorrectReflection:
            open_event_dialog(app, EventDialogMode::CorrectReflection);
            break;
        case Command::ChangeAttenuation:
            open_trace_dialog_with(app, &ViewerApp::attenuation_open,
                                   [&](const Trace& t) { app.attenuation_input = attenuation_within_range(t.header.attenuation_db_km); });
            break;
        case Command::SetBeginOfFiber:
            set_fiber_edge(app, true);
            break;
        case Command::SetEndOfFiber:
            set_fiber_edge(app, false);
            break;
        case Command::ReportExcel:
        case Command::ExportPdf:
        case Command::ReportAllXlsx:
        case Command::ReportAllPdf:
        case Command::DetailReport:
            export_report(app, request.command);
            break;
        case Command::NoiseReduction:
            open_trace_dialog_with(app, &ViewerApp::noise_open, [&](const Trace&) { app.noise_window_percent = 10.0; });
            break;
        case Command::ChangeParams:
            open_trace_dialog_with(app, &ViewerApp::params_open, [&](const Trace& t) { app.params_edit = t.header; });
            break;
        case Command::TrimTrace:
            open_trace_dialog_with(app, &ViewerApp::trim_open, [&](const Trace& t) {
                // The whole trace, its first and last sample's distances from where
                // the fibre starts; 0 and 0 when they are no distances.
                const std::size_t n = t.samples.size();
                const bool placed = n > 0 && check_sample_spacing(t);
                app.trim_start_m = placed ? sample_distance_m(t, 0) : 0.0;
                app.trim_end_m = placed ? sample_distance_m(t, n - 1) : 0.0;
            });
            break;
        case Command::DoubleResolution:
            apply_double_resolution(app);
            break;
        case Command::OpenSettings:
            app.settings_edit = app.settings;
            app.settings_open = true;
            break;
        case Command::About:
            app.about_open = true;
            break;
    }
}

}  // namespace rv
