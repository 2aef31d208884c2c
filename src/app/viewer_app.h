#pragma once
// The application object: it owns the open traces with their documents, the
// selection, the settings, the status line, the view window and every dialog's
// state for the whole run. Panels, dialogs and commands work on it each frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/trace.h"
#include "core/settings/settings.h"
#include "core/synthesize/create_trace_form.h"
#include "src/app/close.h"
#include "src/app/commands.h"
#include "src/app/dialog_state.h"
#include "src/app/document.h"
#include "src/app/save.h"
#include "src/app/view_window.h"
#include "src/platform/file_dialogs.h"
#include "src/platform/open_with.h"
#include "src/platform/system.h"
#include "src/platform/viewport.h"

namespace rv {

// The status line with no trace selected.
inline constexpr const char* EMPTY_STATUS_TEXT = "Ready — open an OTDR trace to begin.";

// The platform as the application sees it. create_app fills in the real
// services; tests put scripted doubles here.
struct AppServices {
    std::unique_ptr<FileDialogs> file_dialogs;
    std::unique_ptr<OpenWith> open_with;
    std::function<Status(const Settings&)> settings_writer;  // writes the settings file
    Clock clock;                                             // seconds since 1970, UTC
    std::function<Result<std::string>()> temp_folder;        // the temporary folder

    // The real services: native dialogs, xdg-open, the settings file as read at
    // start (a file that could not be read is kept before the first write over
    // it), system clock.
    static AppServices native(const SettingsLoad& settings_load);
};

// A written file handed to its associated program, until its opener ends.
struct OpeningFile {
    std::string path;
    OpenedFile kind = OpenedFile::Export;
};

struct ViewerApp {
    // ---- traces, documents and selection
    std::optional<std::size_t> selected;
    std::vector<OpenTrace> traces;  // in list order; trace i has list_index i
    std::optional<std::size_t> selected_event;
    std::vector<std::size_t> multi_selection;

    // ---- dialog states
    CreateTraceForm create_form;
    CreateTraceTab create_tab = CreateTraceTab::Main;
    EventDialog event_dialog;
    std::optional<std::size_t> device_selection;
    TraceHeader params_edit;
    std::optional<ClosePrompt> close_prompt;
    std::optional<OverwritePrompt> overwrite_prompt;
    std::optional<RenameDialog> rename_dialog;
    std::optional<std::string> notice;
    SettingsTab settings_tab = SettingsTab::View;
    double attenuation_input = 0.0;
    double trim_start_m = 0.0;
    double trim_end_m = 0.0;
    double noise_window_percent = 10.0;
    bool settings_open = false;
    bool about_open = false;
    bool params_open = false;
    bool attenuation_open = false;
    bool trim_open = false;
    bool noise_open = false;

    // ---- settings, status and view
    Settings settings;
    Settings settings_edit;  // the copy the Settings dialog edits
    std::string status = EMPTY_STATUS_TEXT;
    std::vector<std::string> startup_paths;  // files still to open
    ViewWindow view;
    bool event_table_visible = true;
    bool applied_dark = true;  // the theme mode installed last
    std::vector<OpeningFile> opening;  // openers started and not yet ended, oldest first

    AppServices services;
    Viewport* viewport = nullptr;  // the window; outlives the app; null in tests without one

    // ---- application object
    // The selected trace, or null when none is selected or the index is past the end.
    Trace* current_trace();
    const Trace* current_trace() const;
    // The same with its document.
    OpenTrace* current_open_trace();
    const OpenTrace* current_open_trace() const;
    // Selects trace i: clears the multi-selection and selected event, resets the
    // view, shows its summary. Nothing when i is past the end.
    void select_trace(std::size_t i);
    // Document name (when not blank), else the path's file name, else the fibre
    // ID, else "(untitled)".
    std::string display_name(std::size_t i) const;
    // The current trace's summary, or the empty-state text.
    std::string default_status_text() const;
    // True while the dialog of that kind is open.
    bool is_dialog_open(DialogKind kind) const;
    // True while any dialog is open.
    bool is_modal_open() const;
    // The top-most open dialog that holds typed values (holds_typed_values);
    // none while no such dialog is open.
    std::optional<DialogKind> open_edit_dialog() const;
    // Writes the settings file through the services (the only way the app writes it).
    // On failure the status line says "Settings could not be saved: {reason}".
    Status write_settings();
    // The Settings dialog's Save: the edited copy becomes the settings and is
    // written; the dialog closes and the status line says "Settings saved.". When
    // the write fails the settings stay as they were and the dialog stays open
    // with the edited copy.
    void save_settings_edit();

    // ---- documents, undo and redo
    // Appends a trace made in the program (origin New, modified) and selects it;
    // gives its index. The view, selected event and status are left to the caller.
    std::size_t add_trace(Trace trace);
    // Appends a trace with its document, numbered by its position, selects it
    // and clears the multi-selection; gives its index. The trace's modified
    // flag, the view, selected event and status are left to the caller.
    std::size_t add_open_trace(Trace trace, Document document);
    // Snapshot of trace i before an edit; none when i names no trace.
    std::optional<UndoEntry> begin_undo(std::size_t i, std::string label);
    // Pushes the snapshot after a successful edit, empties redo, new revision.
    void commit_undo(std::size_t i, UndoEntry entry);
    // Puts snapshot s with revision r in place of trace i; resets the view when the
    // sample count or spacing changes; keeps the selected event while it is valid.
    void restore_snapshot(std::size_t i, Trace s, std::uint64_t revision);
    bool is_modified(std::size_t i) const;
    void sync_modified_flag(std::size_t i);
    bool any_modified() const;
    // What closing the program now would lose: a modified trace, or the values
    // typed into an open edit dialog.
    bool has_unsaved_work() const;
    // Undo / redo of the selected trace, with their status texts.
    void undo();
    void redo();

    // ---- opening
    // The files the open traces but `except` hold: those read from a file or
    // saved to one, not the copies made in the program. Compared with same_file
    // or file_key.
    std::vector<std::string> open_files(std::optional<std::size_t> except = std::nullopt) const;
    // Whether one of open_files(except) is the file `path` names (same_file).
    bool open_as_trace(const std::string& path, std::optional<std::size_t> except = std::nullopt) const;
    // Opens the file as a new document, or reports "{}: {}" in the status line
    // and gives the reason.
    Status open_trace_path(const std::string& path);
    // Opens the files in order, each as open_trace_path; the last opened stays
    // selected. When some of two or more fail, the status line then names the
    // first: "Could not open {name}: {reason}", with " (and {k} more)" when k
    // others failed too.
    void open_trace_paths(const std::vector<std::string>& paths);
    // Native open dialog, then open_trace_path of the choice.
    void open_trace_dialog();
    // Opens every startup path in order and empties the list.
    void open_startup_paths();

    // ---- saving
    // Save: in place for our own file, through Save as otherwise; "No changes to
    // save." when there is nothing to write. A failed write raises the notice.
    // A file of ours that changed on disk since it was read or written is not
    // replaced unasked: the overwrite prompt names it (Pending).
    SaveOutcome save_trace(std::size_t i);
    // True when trace i is our own file and its path is the one it was opened
    // from or last saved to, so Save writes it in place.
    bool saves_in_place(std::size_t i) const;
    // True when trace i's own file (the one it may write in place) stands on
    // disk otherwise than when this program last read or wrote it: another
    // program changed or replaced it. False when the file is gone.
    bool changed_on_disk(std::size_t i) const;
    // VENDOR_SOURCE_REFUSAL when `path` names an existing file that trace i came
    // from (its path, or the file it was opened from) and that is not one of
    // ours; its own file, which it writes in place, never. None otherwise.
    std::optional<std::string> source_file_refusal(std::size_t i, const std::string& path) const;
    // The save dialog with the proposed name, then a write with the extension made
    // "sor". Cancelled changes nothing; a failed write raises the notice; Failed
    // without a dialog when i is past the end. Another open trace's file, and a
    // vendor file the trace came from, are refused in the status line
    // ("Could not save {file}: {why}"). When the extension had to be changed
    // and a file of that name exists, or the file is the trace's own and changed
    // on disk, the overwrite prompt asks first: Pending, and its answer writes
    // or cancels.
    SaveOutcome save_trace_as(std::size_t i);
    // Save as's write of trace i to path: Done, or Failed with the notice.
    SaveOutcome write_save_as(std::size_t i, const std::string& path);
    // Writes trace i to path and records the save (with the stamp of the file
    // written); on failure nothing changes. Refuses a vendor file the trace
    // came from (source_file_refusal).
    // The status line says "Saved {file}", or that the settings could not be
    // saved when the new save folder could not be written to the settings file;
    // `settings_written`, when given, gets the result of that write.
    Status save_trace_sor(std::size_t i, const std::string& path, Status* settings_written = nullptr);
    // The file name Save as proposes: "{stem}-edited.sor" for a file we must not
    // overwrite, else the display name, file name or fibre ID as a .sor name.
    std::string suggest_sor_file_name(std::size_t i) const;
    // The folder the save dialogs open in: the last save folder, the trace's
    // folder, the home folder or the current folder, the first that exists.
    std::string default_save_dir(std::size_t i) const;
    // Save all to folder, with a close that waits until every save succeeded.
    // Asks first when a folder target exists or an in-place target changed on disk.
    void save_all(std::optional<CloseKind> waiting, std::size_t index);
    void perform_saves(const std::vector<SaveTarget>& in_place, const std::vector<SaveTarget>& folder,
                       std::optional<CloseKind> waiting, std::size_t index);
    // The overwrite prompt's answer: true carries out its plan (the one Save or
    // Save as, the saves of Save all, or the one report) and then a waiting
    // close; false cancels both ("Save cancelled.", "Save all cancelled.",
    // "Export cancelled.").
    void answer_overwrite_prompt(bool overwrite);

    // ---- closing and exit
    // Removes trace i with its document without asking, renumbers the rest and
    // repairs the selection ("Trace closed."). Nothing when i is past the end.
    void close_trace(std::size_t i);
    // Removes every trace with its document without asking ("All traces closed.").
    void close_all();
    // Close trace i, or ask first when it is modified.
    void request_close_trace(std::size_t i);
    // Close all, or ask first when any trace is modified.
    void request_close_all();
    // Closes the window, or asks first through the unsaved-changes prompt when
    // there is unsaved work (has_unsaved_work).
    void request_exit();
    // The system's close request and a stop signal, taken from the viewport,
    // are the Exit command. While the unsaved-changes or overwrite prompt is
    // up, which already asks about the same edits, a close request is
    // ignored and a stop signal ends the program.
    void answer_system_close();
    // Tells the viewport whether closing now would lose work.
    void report_unsaved_work();
    // Carries out a close that no longer needs asking.
    void finish_close(CloseKind kind, std::size_t index);
    // Applies the unsaved-changes prompt's answer and clears the prompt.
    void answer_close_prompt(UnsavedChoice choice);
};

// Builds the application object from settings already read: every field at its
// start value, then the startup paths opened in order. The main window's
// create_app adds the settings file, fonts and theme around it; tests call it directly.
std::unique_ptr<ViewerApp> make_app(Settings settings, std::vector<std::string> startup_paths, AppServices services,
                                    Viewport* viewport);

// The status text at start for what reading the settings file found: none
// unless the primary file could not be read; then which settings are in use
// (the defaults, or the Brimlock folder's) and where the file was kept.
std::optional<std::string> settings_load_notice(const SettingsLoad& load);

// A fresh Create-trace form: identity from the first configured device, else
// from `selected` (may be null), date and time from the application's clock.
CreateTraceForm fresh_create_form(const ViewerApp& app, const Trace* selected);

// A deep copy of an optional trace; none stays none.
std::optional<Trace> clone_optional_trace(const Trace* trace);

// One step over the traces from position pos: the list index of the next modified
// trace (pos moves past it), or none at the end.
std::optional<std::size_t> next_modified_trace(const ViewerApp& app, std::size_t& pos);
// All modified traces in list order.
std::vector<std::size_t> modified_traces(const ViewerApp& app);

// Whether the file at `path` is one of ours: a file named .sor (in any letter
// case) that carries our marker. False when it cannot be read.
bool is_own_trace_file(const std::string& path);

// The trace files (extensions sor, trc, msor, csor, tst in any case) directly in
// a folder, in listing order; folders and unreadable entries are passed over.
std::vector<std::string> scan_trace_folder(const std::string& folder);

}  // namespace rv
