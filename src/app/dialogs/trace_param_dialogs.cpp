/*
 * Draws the modals for trace parameters, renaming, attenuation, noise reduction and trimming. Each
 * show function hands its ViewerApp edit fields to a dialog function by reference. Two shared
 * templates do the rest: one runs the modal and gathers the flags, the other lays out the frame
 * with its body and footer. Nothing here changes a trace; the caller does that from the returned
 * flags and the edited fields.
 */
#include "src/app/dialogs/trace_param_dialogs.h"

#include "src/app/viewer_app.h"

namespace rv {

bool rename_name_valid(std::string_view) { return true; }

void change_parameters_body(const Palette&, float, TraceHeader&) {}
bool rename_body(const Palette&, float, std::string& name) { return rename_name_valid(name); }
void change_attenuation_body(const Palette&, float, double&) {}
void noise_reduction_body(const Palette&, float, double&) {}
void trim_body(const Palette&, float, double&, double&) {}

namespace {

// Frames one body with a single named primary button. The body gets the content width, not the
// full dialog width, and enabled is a copy, so the footer shows the state the caller passed in.
template <class Body>
void apply_dialog(const Palette& palette, float width, DialogKind kind, std::string_view primary, bool enabled,
                  DialogFlags& flags, Body&& body) {
    const DialogInfo& info = dialog_info(kind);
    standard_dialog(palette, width, info, info.title, flags, [&] { body(content_width(info, width)); },
                    [&] {
                        FooterSpec footer;
                        footer.primary = primary;
                        footer.primary_enabled = enabled;
                        return footer;
                    });
}

}  // namespace

void change_parameters_dialog(const Palette& palette, float width, TraceHeader& header, DialogFlags& flags) {
    apply_dialog(palette, width, DialogKind::Params, "Apply", true, flags,
                 [&](float c) { change_parameters_body(palette, c, header); });
}

void rename_trace_dialog(const Palette& palette, float width, std::string& name, DialogFlags& flags) {
    // Judged before the frame is drawn, because apply_dialog takes the button state by value.
    bool valid = rename_name_valid(name);
    apply_dialog(palette, width, DialogKind::Rename, "Rename", valid, flags,
                 [&](float c) { valid = rename_body(palette, c, name); });
}

void change_attenuation_dialog(const Palette& palette, float width, double& attenuation_db_km, DialogFlags& flags) {
    apply_dialog(palette, width, DialogKind::Attenuation, "Apply", true, flags,
                 [&](float c) { change_attenuation_body(palette, c, attenuation_db_km); });
}

void noise_reduction_dialog(const Palette& palette, float width, double& window_percent, DialogFlags& flags) {
    apply_dialog(palette, width, DialogKind::Noise, "Apply", true, flags,
                 [&](float c) { noise_reduction_body(palette, c, window_percent); });
}

void trim_dialog(const Palette& palette, float width, double& start_m, double& end_m, DialogFlags& flags) {
    apply_dialog(palette, width, DialogKind::Trim, "Apply", true, flags,
                 [&](float c) { trim_body(palette, c, start_m, end_m); });
}

namespace {

// Runs one modal: frame receives the width from the dialog's info and a reference to the local
// flags, which it fills while show_modal runs. Escape is checked afterwards and turned into a
// cancel, so callers have only one flag to test for both ways out.
template <class Frame>
DialogFlags show_standard(DialogKind kind, const Palette& palette, Frame&& frame) {
    const DialogInfo& info = dialog_info(kind);
    DialogFlags flags;
    show_modal(info.modal_id, info.width, palette, [&] { frame(info.width, flags); });
    if (!flags.cancelled && modal_escape(info.modal_id)) flags.cancelled = true;
    return flags;
}

}  // namespace

// Edits app.params_edit, a copy of the header made by the ChangeParams command, so cancelling
// leaves the trace's own header as it was.
DialogFlags show_params_modal(ViewerApp& app, const Palette& palette) {
    return show_standard(DialogKind::Params, palette, [&](float w, DialogFlags& f) {
        change_parameters_dialog(palette, w, app.params_edit, f);
    });
}

// The ChangeAttenuation command fills attenuation_input from the current trace, passed through
// attenuation_within_range, before it sets the open flag.
DialogFlags show_attenuation_modal(ViewerApp& app, const Palette& palette) {
    return show_standard(DialogKind::Attenuation, palette, [&](float w, DialogFlags& f) {
        change_attenuation_dialog(palette, w, app.attenuation_input, f);
    });
}

// Both ends are in metres and are filled in by the TrimTrace command, so the dialog starts from
// the whole trace.
DialogFlags show_trim_modal(ViewerApp& app, const Palette& palette) {
    return show_standard(DialogKind::Trim, palette, [&](float w, DialogFlags& f) {
        trim_dialog(palette, w, app.trim_start_m, app.trim_end_m, f);
    });
}

// The NoiseReduction command sets the percentage to 10.0 each time it opens this dialog; an
// earlier entry does not carry over.
DialogFlags show_noise_modal(ViewerApp& app, const Palette& palette) {
    return show_standard(DialogKind::Noise, palette, [&](float w, DialogFlags& f) {
        noise_reduction_dialog(palette, w, app.noise_window_percent, f);
    });
}

DialogFlags show_rename_modal(ViewerApp& app, const Palette& palette) {
    // The lambda below dereferences rename_dialog, so it must hold a value by then. Without one no
    // modal is shown and default flags go back.
    if (!app.rename_dialog) return {};
    return show_standard(DialogKind::Rename, palette, [&](float w, DialogFlags& f) {
        rename_trace_dialog(palette, w, app.rename_dialog->name, f);
    });
}

}  // namespace rv
