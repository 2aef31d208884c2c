/*
 * Each edit of the selected trace follows one path: find its index, copy the dialog's values, and
 * hand the change to run_undo_step as a callback. The result has two layers: an empty outer value
 * ends the edit without a message, while an inner error becomes the status text. Only after both
 * checks pass are the dialog closed and success reported. The rename stands apart, using the index
 * held in its own dialog state and skipping the undo step.
 */
#include "src/app/trace_edits.h"

#include <fmt/format.h>

#include "core/edit/sample_edits.h"
#include "src/app/undo_step.h"
#include "src/app/viewer_app.h"

namespace rv {

bool apply_change_attenuation(ViewerApp& app) {
    const auto i = selected_trace_index(app);
    if (!i) return false;
    const double v = app.attenuation_input;
    auto result = run_undo_step(app, *i, "Change attenuation", [&](Trace& t) { return change_attenuation(t, v); });
    if (!result) return false;
    // The outer check must come first, since this dereferences the result to reach the edit's own
    // status.
    if (!*result) {
        app.status = fmt::format("Change attenuation failed: {}", result->error());
        return false;
    }
    app.attenuation_open = false;
    // Three decimals are always shown: 0.2 reads "0.200 dB/km".
    app.status = fmt::format("Attenuation changed to {:.3f} dB/km.", v);
    return true;
}

bool apply_trim(ViewerApp& app) {
    const auto i = selected_trace_index(app);
    if (!i) return false;
    const double start = app.trim_start_m;
    const double end = app.trim_end_m;
    auto result = run_undo_step(app, *i, "Trim trace", [&](Trace& t) { return trim_trace(t, start, end); });
    if (!result) return false;
    if (!*result) {
        app.status = fmt::format("Trim failed: {}", result->error());
        return false;
    }
    app.trim_open = false;
    // The visible range and the event index were chosen on the untrimmed trace, so neither is
    // carried over.
    app.view.reset();
    app.selected_event.reset();
    app.status = "Trace trimmed.";
    return true;
}

bool apply_noise_reduction(ViewerApp& app) {
    const auto i = selected_trace_index(app);
    if (!i) return false;
    const double p = app.noise_window_percent;
    // reduce_noise reports no failure, so the callback returns an empty success Status and only
    // the outer result needs checking.
    auto result = run_undo_step(app, *i, "Noise reduction", [&](Trace& t) -> Status {
        reduce_noise(t, p);
        return {};
    });
    if (!result) return false;
    app.noise_open = false;
    app.status = fmt::format("Noise reduced by {}%.", p);
    return true;
}

bool apply_double_resolution(ViewerApp& app) {
    const auto i = selected_trace_index(app);
    if (!i) return false;
    auto result = run_undo_step(app, *i, "Double resolution", [](Trace& t) { return double_resolution(t); });
    if (!result) return false;
    if (!*result) {
        app.status = fmt::format("Double resolution failed: {}", result->error());
        return false;
    }
    app.status = "Trace resolution doubled.";
    return true;
}

bool apply_change_params(ViewerApp& app) {
    const auto i = selected_trace_index(app);
    if (!i) return false;
    const TraceHeader header = app.params_edit;
    auto result =
        run_undo_step(app, *i, "Change parameters", [&](Trace& t) { return change_parameters(t, header); });
    if (!result) return false;
    if (!*result) {
        app.status = fmt::format("Change parameters failed: {}", result->error());
        return false;
    }
    app.params_open = false;
    app.status = "Trace parameters updated.";
    return true;
}

bool apply_rename(ViewerApp& app) {
    if (!app.rename_dialog) return false;
    // The state is taken and cleared before the name is checked, so a refused name closes the
    // dialog too.
    const RenameDialog rename = std::move(*app.rename_dialog);
    app.rename_dialog.reset();
    auto name = checked_trace_name(rename.name);
    if (!name) {
        app.notice = name.error();
        return false;
    }
    // The index dates from when the dialog opened, so it is checked against the present list.
    if (rename.trace >= app.traces.size()) return false;
    app.traces[rename.trace].document.display_name = *name;
    app.status = fmt::format("Trace renamed to {}.", *name);
    return true;
}

}  // namespace rv
