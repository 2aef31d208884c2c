#pragma once
// The five small dialogs that collect the values of the selected trace's header
// and sample edits: Change parameters, Rename trace, Change attenuation, Noise
// reduction and Trim trace. They edit only their own state in ViewerApp and
// never touch the trace.
//
// How the per-frame update uses them (each while its dialog is open):
//   params_open:      f = show_params_modal(app, palette);      applied -> apply_change_params
//   attenuation_open: f = show_attenuation_modal(app, palette); applied -> apply_change_attenuation
//   trim_open:        f = show_trim_modal(app, palette);        applied -> apply_trim
//   noise_open:       f = show_noise_modal(app, palette);       applied -> apply_noise_reduction
//   rename_dialog:    f = show_rename_modal(app, palette);      applied -> apply_rename
// f.cancelled closes the dialog (Rename: clears app.rename_dialog). The edits
// (trace_edits.h) run only while a trace is selected.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/trace.h"
#include "src/app/dialog_state.h"
#include "src/ui/dialog_frame.h"

namespace rv {

struct ViewerApp;

// ---- bodies, each `content_width` wide at least

// Scroll area up to `max_height` high (see params_fields_height): seven
// numeric fields, then six text fields.
void change_parameters_body(const Palette& palette, float content_width, float max_height, TraceHeader& header);
// Most height of the Change-parameters fields in a window `window_height`
// high: window height - 190 held to 160..520, so the footer stays on screen.
float params_fields_height(float window_height);
// The name field; gives whether the name is valid (see rename_name_valid).
bool rename_body(const Palette& palette, float content_width, std::string& name);
void change_attenuation_body(const Palette& palette, float content_width, double& attenuation_db_km);
void noise_reduction_body(const Palette& palette, float content_width, double& window_percent);
void trim_body(const Palette& palette, float content_width, double& start_m, double& end_m);

// True when the name, trimmed of white space, is not empty, has neither "/"
// nor "\" nor another character Windows refuses in a file name, and does not
// end with a dot (trace_name_fault).
bool rename_name_valid(std::string_view name);

// ---- frame functions (inside the dialog window `width` wide)

void change_parameters_dialog(const Palette& palette, float width, float window_height, TraceHeader& header,
                              DialogFlags& flags);
// Rename is greyed, and Enter ignored, while the name is not valid; the name
// judged is the one typed in this frame, the key that came with Enter included.
void rename_trace_dialog(const Palette& palette, float width, std::string& name, DialogFlags& flags);
void change_attenuation_dialog(const Palette& palette, float width, double& attenuation_db_km, DialogFlags& flags);
void noise_reduction_dialog(const Palette& palette, float width, double& window_percent, DialogFlags& flags);
void trim_dialog(const Palette& palette, float width, double& start_m, double& end_m, DialogFlags& flags);

// ---- modal areas on the app's state, Escape mapped to the close box

DialogFlags show_params_modal(ViewerApp& app, const Palette& palette);
DialogFlags show_attenuation_modal(ViewerApp& app, const Palette& palette);
DialogFlags show_trim_modal(ViewerApp& app, const Palette& palette);
DialogFlags show_noise_modal(ViewerApp& app, const Palette& palette);
// Nothing (no flags) while app.rename_dialog is absent.
DialogFlags show_rename_modal(ViewerApp& app, const Palette& palette);

}  // namespace rv
