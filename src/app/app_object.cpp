/*
 * Builds the application object and answers what the rest of the program asks of its state: which
 * trace is shown, which dialogs are open, whether settings reached the disk. make_app puts
 * services and settings in place first, because the create form built after them reads both. The
 * trace and dialog queries work out their answer from the selection and the dialog states on every
 * call, so there is no cached result to keep in step. Settings are saved through a writer held in
 * the services, and a failure ends up in the status line.
 */
#include "src/app/viewer_app.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "core/fileio/utf8_path.h"

namespace rv {

AppServices AppServices::native(const SettingsLoad& settings_load) {
    AppServices s;
    s.file_dialogs = make_native_file_dialogs();
    s.open_with = std::make_unique<DefaultAppOpener>();
    // One writer, built from the load result, lives inside the closure and serves every later
    // save; mutable lets it change its own state between calls.
    s.settings_writer = [writer = SettingsWriter(settings_load)](const Settings& settings) mutable {
        return writer(settings);
    };
    s.clock = system_clock_seconds;
    s.temp_folder = [] { return rv::temp_folder(); };
    return s;
}

std::optional<std::string> settings_load_notice(const SettingsLoad& load) {
    if (load.primary != SettingsFileState::Unreadable) return std::nullopt;
    const std::string in_force = load.from_fallback ? "the Brimlock settings" : "defaults";
    if (load.bad_copy && !*load.bad_copy) {
        return fmt::format("Settings file could not be read; {} in use (it stays as it is: {}).", in_force,
                           load.bad_copy->error());
    }
    return fmt::format("Settings file could not be read; {} in use (kept as {}).", in_force,
                       utf8_text(bad_copy_path(load.primary_path).filename()));
}

CreateTraceForm fresh_create_form(const ViewerApp& app, const Trace* selected) {
    std::optional<OtdrIdentity> device;
    // Only the first configured device prefills the form; with an empty list the defaults are made
    // without an identity.
    if (!app.settings.otdr_devices.empty()) {
        const OtdrDevice& d = app.settings.otdr_devices.front();
        device = OtdrIdentity{d.name, d.serial, d.module, d.module_serial, d.software};
    }
    const std::int64_t now = app.services.clock ? app.services.clock() : system_clock_seconds();
    return create_trace_defaults(device, selected, now);
}

std::unique_ptr<ViewerApp> make_app(Settings settings, std::vector<std::string> startup_paths, AppServices services,
                                    Viewport* viewport) {
    auto app = std::make_unique<ViewerApp>();
    app->services = std::move(services);
    app->viewport = viewport;
    app->settings = std::move(settings);
    // app_update installs a theme only when this differs from settings.dark, so starting equal
    // means the first frame installs none.
    app->applied_dark = app->settings.dark;
    app->settings_edit = app->settings;
    app->status = EMPTY_STATUS_TEXT;
    app->create_form = fresh_create_form(*app, nullptr);
    app->params_edit = TraceHeader{};
    app->startup_paths = std::move(startup_paths);
    // Comes after the status is set, so that a message written while opening files is not replaced
    // by the empty text.
    app->open_startup_paths();
    return app;
}

// Returns null both without a selection and for an index past the end. The pointer leads into
// traces, so do not keep it across opening or closing a trace.
OpenTrace* ViewerApp::current_open_trace() {
    if (selected && *selected < traces.size()) return &traces[*selected];
    return nullptr;
}

const OpenTrace* ViewerApp::current_open_trace() const {
    if (selected && *selected < traces.size()) return &traces[*selected];
    return nullptr;
}

Trace* ViewerApp::current_trace() {
    OpenTrace* shown = current_open_trace();
    return shown ? &shown->trace : nullptr;
}

const Trace* ViewerApp::current_trace() const {
    const OpenTrace* shown = current_open_trace();
    return shown ? &shown->trace : nullptr;
}

bool ViewerApp::is_dialog_open(DialogKind kind) const {
    switch (kind) {
        case DialogKind::Create:
            return create_form.open;
        case DialogKind::Settings:
            return settings_open;
        case DialogKind::Event:
            return event_dialog.open;
        case DialogKind::Params:
            return params_open;
        case DialogKind::Attenuation:
            return attenuation_open;
        case DialogKind::Trim:
            return trim_open;
        case DialogKind::Noise:
            return noise_open;
        case DialogKind::About:
            return about_open;
        case DialogKind::Rename:
            return rename_dialog.has_value();
        case DialogKind::Unsaved:
            return close_prompt.has_value();
        case DialogKind::Overwrite:
            return overwrite_prompt.has_value();
        case DialogKind::Notice:
            return notice.has_value();
    }
    return false;
}

bool ViewerApp::is_modal_open() const {
    return std::any_of(ALL_DIALOGS.begin(), ALL_DIALOGS.end(), [this](DialogKind k) { return is_dialog_open(k); });
}

// Searches from the top of the stacking order down, so with Settings and Rename both open the
// answer is Rename. Prompts and notices are passed over because they hold no typed values.
std::optional<DialogKind> ViewerApp::open_edit_dialog() const {
    const auto found = std::find_if(ALL_DIALOGS.rbegin(), ALL_DIALOGS.rend(),
                                    [this](DialogKind k) { return holds_typed_values(k) && is_dialog_open(k); });
    if (found == ALL_DIALOGS.rend()) return std::nullopt;
    return *found;
}

Status ViewerApp::write_settings() {
    if (!services.settings_writer) return {};
    Status written = services.settings_writer(settings);
    if (!written) status = fmt::format("Settings could not be saved: {}", written.error());
    return written;
}

void ViewerApp::save_settings_edit() {
    // write_settings writes the live settings, so the edit has to be swapped in before the call.
    // On failure the old values return, the dialog stays open with the edit intact, and the status
    // keeps the error.
    Settings before = std::exchange(settings, settings_edit);
    if (!write_settings()) {
        settings = std::move(before);
        return;
    }
    settings_open = false;
    status = "Settings saved.";
}

std::optional<Trace> clone_optional_trace(const Trace* trace) {
    if (trace == nullptr) return std::nullopt;
    return *trace;
}

}  // namespace rv
