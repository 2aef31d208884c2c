#pragma once
// The sample and parameter edits of the selected trace, run when their dialog
// answers Apply (Double resolution straight from its command), and the rename.
// Each edit reads its values from the dialog state in ViewerApp, is one undo step,
// writes its status text and closes its dialog on success; a failure sets its
// message, leaves the dialog open and leaves trace, undo and redo stacks and the
// modified state untouched. With no valid selected trace nothing happens.
// Each returns true when the edit was applied.

namespace rv {

struct ViewerApp;

// app.attenuation_input in dB/km; refuses values not finite, negative or above 10
// ("Change attenuation failed: {}"). Closes attenuation_open on success.
bool apply_change_attenuation(ViewerApp& app);

// app.trim_start_m .. app.trim_end_m (either order); refuses a trace without samples
// ("Trim failed: {}"). On success also resets the view and clears the selected event.
bool apply_trim(ViewerApp& app);

// Moving average over app.noise_window_percent of the samples; never fails
// ("Noise reduced by {}%." with the percentage as entered). Closes noise_open.
bool apply_noise_reduction(ViewerApp& app);

// Doubles the sample resolution of the selected trace ("Trace resolution
// doubled."); refuses a trace without samples ("Double resolution failed: {}").
bool apply_double_resolution(ViewerApp& app);

// Replaces the header with app.params_edit (a point count of 0 becomes the sample
// count); never fails ("Trace parameters updated."). Closes params_open.
bool apply_change_params(ViewerApp& app);

// Takes app.rename_dialog (closing it) and renames that document to the trimmed
// name: "Trace renamed to {}.". A name checked_trace_name refuses raises its
// message as the notice instead. Not an edit of the trace: no undo step, no
// change of its modified state.
bool apply_rename(ViewerApp& app);

}  // namespace rv
