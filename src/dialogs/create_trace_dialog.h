#pragma once
// The Create-trace dialog: the user describes the traces to synthesize on three
// tabs (Main, Parameters, Additional). Every widget edits the CreateTraceForm in
// place; nothing else changes until the per-frame update applies Start.
//
// How the per-frame update uses it, while app.create_form.open is set:
//   DialogFlags f = show_create_modal(app, palette);
//   then, first that applies: f.open_settings (close this dialog, fresh
//   settings copy, Settings on its OTDR tab), f.cancelled (close, form kept),
//   f.applied (Start: start_create_trace, synthesize, add the traces).
#include <string>
#include <vector>

#include "core/settings/settings.h"
#include "core/synthesize/create_trace_form.h"
#include "src/app/dialog_state.h"
#include "src/ui/dialog_frame.h"

namespace rv {

struct ViewerApp;

// The footer note: "Pulse {} ns · {} m · {} m fibre · {:.4f} m/pt · {} pts" from
// the form's pulse, range, length, the model's sample spacing and the point count.
std::string create_trace_summary(const CreateTraceForm& form);

// The frame function, inside the dialog window `width` wide: header, tabs bound
// to `tab`, the body `body_height` high at most, the summary footer. Sets
// flags.cancelled (close box, Cancel), flags.applied (Start or Enter while the
// form validates) and flags.open_settings (the OTDR group's Settings button).
// Edits `form` and `tab` only; `devices` are the configured OTDR devices.
void create_trace_dialog(const Palette& palette, float width, float body_height, CreateTraceForm& form,
                         CreateTraceTab& tab, const std::vector<OtdrDevice>& devices, DialogFlags& flags);

// The scrolled body, `content_width` wide, and the joined validation messages
// under it: `body_height` high together on every tab (at least 120 for the
// scroll area when the messages are long).
void create_trace_body(const Palette& palette, float content_width, float body_height, CreateTraceForm& form,
                       CreateTraceTab tab, const std::vector<OtdrDevice>& devices, DialogFlags& flags);

// The modal area "create_modal" sized for the current window (display size),
// the frame function inside it with app.create_form, app.create_tab and the
// settings' devices, and Escape mapped to the close box. Returns the answer.
DialogFlags show_create_modal(ViewerApp& app, const Palette& palette);

}  // namespace rv
