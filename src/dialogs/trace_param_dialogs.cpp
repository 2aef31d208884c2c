/*
 * Draws five small modal dialogs that collect values for edits to a trace; the edits themselves
 * are not made here. Each modal function passes through show_standard, which opens the window and
 * handles Escape, into a dialog function; that one passes through apply_dialog, which supplies the
 * title and footer, into a body function that draws the fields. The fields write straight into
 * values held by ViewerApp, so these change while the user types, before the primary button is
 * pressed. Rename alone can disable its primary button, by a flag that its body updates and its
 * footer reads.
 */
#include "src/dialogs/trace_param_dialogs.h"

#include <algorithm>

#include <imgui.h>

#include "core/edit/sample_edits.h"
#include "src/ui/dialog_parts.h"
#include "src/ui/field_rows.h"
#include "src/app/viewer_app.h"

namespace rv {

namespace {

// rename_body picks between these two by the kind of fault, so each text has to match the faults
// it is shown for.
constexpr std::string_view kRenameMessage = "Name cannot be empty or contain / or \\.";
constexpr std::string_view kRenameFileNameMessage =
    "Name cannot contain < > : \" | ? * or control characters, or end with a dot.";

}  // namespace

// The rename itself refuses the same names; one rule serves both.
bool rename_name_valid(std::string_view name) { return checked_trace_name(name).has_value(); }

// A window 600 high gives 410. One of 800 would give 610 and is held to 520, one of 300 would give
// 110 and is raised to 160, where the scroll area takes over.
float params_fields_height(float window_height) { return std::clamp(window_height - 190.0f, 160.0f, 520.0f); }

namespace {

// The seven numeric fields and the six text fields, each c wide, 10 apart.
void parameter_fields(const Palette& palette, float c, TraceHeader& header) {
    // Replaces the spacing for these thirteen rows only; the matching PopStyleVar at the end must
    // stay, or the spacing leaks into the footer.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 10));
    labelled_field_row(palette, "Wavelength, nm", header.wavelength_nm, c, fields::wavelength_nm);
    labelled_field_row(palette, "Pulse width, ns", header.pulse_width_ns, c, fields::pulse_width_ns);
    labelled_field_row(palette, "Sample spacing, m", header.sample_spacing_m, c, fields::sample_spacing_m);
    labelled_field_row(palette, "Refractive index", header.index_of_refraction, c, fields::index_of_refraction);
    labelled_field_row(palette, "Backscatter, dB", header.backscatter_coeff_db, c, fields::backscatter_coeff_db);
    labelled_field_row(palette, "Acquisition range, m", header.acquisition_range_m, c,
                       fields::acquisition_range_m);
    labelled_field_row(palette, "Attenuation, dB/km", header.attenuation_db_km, c, fields::attenuation_db_km);
    labelled_text_field(palette, "Fiber ID", header.fiber_id, c, std::nullopt, "");
    labelled_text_field(palette, "Cable ID", header.cable_id, c, std::nullopt, "");
    labelled_text_field(palette, "OTDR model", header.otdr_model, c, std::nullopt, "");
    labelled_text_field(palette, "OTDR serial", header.otdr_serial, c, std::nullopt, "");
    labelled_text_field(palette, "Module", header.module, c, std::nullopt, "");
    labelled_text_field(palette, "Software", header.software, c, std::nullopt, "");
    ImGui::PopStyleVar();
}

// Start and End, 180 wide each, side by side.
void trim_fields(const Palette& palette, double& start_m, double& end_m) {
    // The pair takes 180 + 12 + 180 = 372 in width, and both values obey the same field settings.
    labelled_field_row(palette, "Start, m", start_m, 180, fields::trim_m);
    ImGui::SameLine(0, 12);
    labelled_field_row(palette, "End, m", end_m, 180, fields::trim_m);
}

}  // namespace

void change_parameters_body(const Palette& palette, float content_width, float max_height, TraceHeader& header) {
    // inner is the width left for the content. The floor of 40 keeps the fields from getting a
    // zero or negative width in a very narrow dialog.
    scroll_area("params_fields", content_width, max_height,
                [&](float inner) { parameter_fields(palette, std::max(inner, 40.0f), header); });
}

bool rename_body(const Palette& palette, float content_width, std::string& name) {
    reserve_width(content_width);
    field_label(palette.text_faint, "Trace name");
    vertical_gap(5);
    // The dialog is there for its name: it opens with the caret in the field
    // (which takes the keyboard focus before the default button can) and the
    // name selected, so that typing replaces it at once.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const Response field =
        framed_text_edit(palette, name, content_width, std::nullopt, "Trace_001_1550.sor", "##rename_name");
    // Needs the response of the field just drawn, so it has to follow the edit.
    select_all_when_focused(field);
    // Judged after the edit, so a character typed in this frame already counts.
    const bool valid = rename_name_valid(name);
    if (!valid) {
        vertical_gap(4);
        // An empty name or one with a separator gets the first message; every other fault gets the
        // one about characters and the final dot.
        const bool separator = trace_name_fault(name) == TraceNameFault::EmptyOrSeparator;
        danger_label(palette, separator ? kRenameMessage : kRenameFileNameMessage);
    }
    return valid;
}

void change_attenuation_body(const Palette& palette, float content_width, double& attenuation_db_km) {
    reserve_width(content_width);
    labelled_field_row(palette, "Attenuation, dB/km", attenuation_db_km, content_width, fields::attenuation_input);
    vertical_gap(8);
    wrapped_text({FontFamily::Proportional, 11.5f}, palette.text_muted,
                 "Rotates the backscatter slope before the fibre end; event steps and spikes stay unchanged.",
                 content_width);
}

void noise_reduction_body(const Palette& palette, float content_width, double& window_percent) {
    reserve_width(content_width);
    labelled_field_row(palette, "Window, %", window_percent, content_width, fields::noise_window_percent);
}

void trim_body(const Palette& palette, float content_width, double& start_m, double& end_m) {
    // Pushed before the first item, so the spacing also holds between the reserved width and the
    // fields.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(12, 12));
    reserve_width(content_width);
    trim_fields(palette, start_m, end_m);
    ImGui::PopStyleVar();
}

namespace {

// `enabled` is read after the body has run, so that a body that judges what
// was typed in this frame (Rename) decides the primary and Enter of this frame.
template <class Body>
void apply_dialog(const Palette& palette, float width, DialogKind kind, std::string_view primary,
                  const bool& enabled, DialogFlags& flags, Body&& body) {
    const DialogInfo& info = dialog_info(kind);
    // Both lambdas capture by reference, so they are valid only while this call lasts and must not
    // be kept for a later frame.
    standard_dialog(palette, width, info, info.title, flags, [&] { body(content_width(info, width)); },
                    [&] {
                        FooterSpec footer;
                        footer.primary = primary;
                        // Taken from the reference when the footer is built. Copying the flag at
                        // the start of apply_dialog would use the state from before the body ran.
                        footer.primary_enabled = enabled;
                        return footer;
                    });
}

}  // namespace

void change_parameters_dialog(const Palette& palette, float width, float window_height, TraceHeader& header,
                              DialogFlags& flags) {
    // The constant true lives in a temporary until this call ends, long enough for the reference
    // that apply_dialog holds. The field height is worked out again in each frame, so it follows a
    // resized window.
    apply_dialog(palette, width, DialogKind::Params, "Apply", true, flags, [&](float c) {
        change_parameters_body(palette, c, params_fields_height(window_height), header);
    });
}

void rename_trace_dialog(const Palette& palette, float width, std::string& name, DialogFlags& flags) {
    // Starts from the name as it stands, so the flag has a proper value even before the body has
    // run.
    bool valid = rename_name_valid(name);
    // The same variable goes in as the enabled reference and is written by the body lambda; this
    // is how the verdict on the name reaches the footer.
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

// The shared outer shell of all five dialogs: it looks up the ID and width for the kind and lets
// frame draw the inside and fill in the flags.
template <class Frame>
DialogFlags show_standard(DialogKind kind, const Palette& palette, Frame&& frame) {
    const DialogInfo& info = dialog_info(kind);
    // If the frame does not run, the flags go back as constructed here.
    DialogFlags flags;
    show_modal(info.modal_id, info.width, palette, [&] { frame(info.width, flags); });
    // Escape only ever adds a cancel; it does not touch the applied flag.
    if (!flags.cancelled && modal_escape(info.modal_id)) flags.cancelled = true;
    return flags;
}

}  // namespace

DialogFlags show_params_modal(ViewerApp& app, const Palette& palette) {
    return show_standard(DialogKind::Params, palette, [&](float w, DialogFlags& f) {
        // The display height is read inside the frame, so the field area is sized from the current
        // window. The header edited is the copy in app.params_edit, not the trace's own.
        change_parameters_dialog(palette, w, ImGui::GetIO().DisplaySize.y, app.params_edit, f);
    });
}

DialogFlags show_attenuation_modal(ViewerApp& app, const Palette& palette) {
    return show_standard(DialogKind::Attenuation, palette, [&](float w, DialogFlags& f) {
        // The input lives in ViewerApp because a local value would be lost between two frames.
        change_attenuation_dialog(palette, w, app.attenuation_input, f);
    });
}

DialogFlags show_trim_modal(ViewerApp& app, const Palette& palette) {
    return show_standard(DialogKind::Trim, palette, [&](float w, DialogFlags& f) {
        trim_dialog(palette, w, app.trim_start_m, app.trim_end_m, f);
    });
}

DialogFlags show_noise_modal(ViewerApp& app, const Palette& palette) {
    return show_standard(DialogKind::Noise, palette, [&](float w, DialogFlags& f) {
        noise_reduction_dialog(palette, w, app.noise_window_percent, f);
    });
}

DialogFlags show_rename_modal(ViewerApp& app, const Palette& palette) {
    // The frame below reads the name through app.rename_dialog, so an absent state must return
    // before the modal is begun.
    if (!app.rename_dialog) return {};
    return show_standard(DialogKind::Rename, palette, [&](float w, DialogFlags& f) {
        rename_trace_dialog(palette, w, app.rename_dialog->name, f);
    });
}

}  // namespace rv
