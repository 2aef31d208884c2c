/*
 * Carries event edits between the dialog state and the selected trace. Opening copies an event, or
 * starting values for a new one, into app.event_dialog; applying hands the typed values to the
 * edit function of the mode, while deletion and the fibre edges need no dialog. Each change runs
 * inside run_undo_step, whose result has two layers: without an inner Status the functions here
 * return and leave the status line alone, otherwise that Status decides between the success and
 * the failure text.
 */
#include "src/app/event_dialog.h"

#include <fmt/format.h>

#include "core/edit/event_edits.h"
#include "core/edit/trace_ops.h"
#include "src/app/undo_step.h"
#include "src/app/view_window.h"
#include "src/app/viewer_app.h"

namespace rv {

namespace {

constexpr const char* SELECT_EVENT_FIRST = "Select an event in the table first.";
constexpr const char* EVENT_GONE = "Event no longer exists.";
// Fills the reflectance field when an event has none; the reflective flag, not this number, tells
// the two cases apart.
constexpr double NO_REFLECTANCE_DB = -40.0;

// The sample index of cursor A on trace t.
std::uint64_t cursor_a_index(const ViewerApp& app, const Trace& t) {
    return cursor_indices(app.view.cursor_a, app.view.cursor_b, t.samples.size()).first;
}

// The dialog's target event on the current trace, when both still exist.
const TraceEvent* target_event(const ViewerApp& app) {
    const Trace* t = app.current_trace();
    const auto& target = app.event_dialog.target;
    // The target is a list index, and the list may have become shorter since the dialog opened:
    // with 4 events left, a target of 4 gives null.
    if (t == nullptr || !target || *target >= t->events.size()) return nullptr;
    return &t->events[*target];
}

// Filled by position, so the order must follow the fields of EventEditValues; swapped numbers
// would still compile.
EventEditValues values_of(const EventDialog& d) {
    return EventEditValues{d.comment, d.position_m, d.loss_db, d.reflectance_db, d.reflective};
}

}  // namespace

std::string_view event_edit_label(EventDialogMode mode) {
    switch (mode) {
        case EventDialogMode::Add:
            return "Add event";
        case EventDialogMode::Properties:
            return "Edit event";
        case EventDialogMode::CorrectSplice:
            return "Correct splice";
        case EventDialogMode::CorrectReflection:
            return "Correct reflection";
    }
    // Reached only by a value that is none of the four modes.
    return "Edit event";
}

void open_event_dialog(ViewerApp& app, EventDialogMode mode) {
    const Trace* t = app.current_trace();
    if (t == nullptr) {
        app.status = "Open a trace first.";
        return;
    }
    // The positions shown are those Apply converts back with the same spacing and
    // zero point; a trace without a usable spacing shows 0 and Apply refuses to
    // place anything.
    const bool placed = check_sample_spacing(*t).has_value();
    const auto position_of = [&](std::uint64_t index) { return placed ? sample_distance_m(*t, index) : 0.0; };
    if (mode == EventDialogMode::Add) {
        const auto& sel = app.selected_event;
        // A selection past the list is no refusal here, unlike in the other modes: with 5 events
        // and selection 7, the new event starts at cursor A.
        const std::uint64_t index =
            (sel && *sel < t->events.size()) ? t->events[*sel].sample_index : cursor_a_index(app, *t);
        // Replaces the whole state first, so that nothing typed in an earlier opening stays.
        app.event_dialog = EventDialog{};
        app.event_dialog.position_m = position_of(index);
        app.event_dialog.loss_db = 0.1;
        app.event_dialog.reflectance_db = NO_REFLECTANCE_DB;
        app.event_dialog.mode = mode;
        app.event_dialog.open = true;
        return;
    }
    // This refusal and the next leave app.event_dialog as it was, so a dialog already open keeps
    // its values.
    if (!app.selected_event) {
        app.status = SELECT_EVENT_FIRST;
        return;
    }
    if (*app.selected_event >= t->events.size()) {
        app.status = EVENT_GONE;
        return;
    }
    const TraceEvent& e = t->events[*app.selected_event];
    EventDialog d;
    // Apply works on this index, not on the selection, so selecting another row meanwhile does not
    // change which event is edited.
    d.target = *app.selected_event;
    d.comment = e.comment;
    d.position_m = position_of(e.sample_index);
    d.loss_db = e.loss_db;
    // An event without reflectance shows -40.0 with the flag off; one with -52.3 shows -52.3 with
    // it on.
    d.reflectance_db = e.reflectance_db.value_or(NO_REFLECTANCE_DB);
    d.reflective = e.reflectance_db.has_value();
    d.mode = mode;
    d.open = true;
    app.event_dialog = std::move(d);
}

void apply_event_dialog(ViewerApp& app) {
    if (!app.selected) return;
    const std::size_t t = *app.selected;
    const EventDialog d = app.event_dialog;
    // Properties without a target has nothing to edit: not even an undo step.
    if (d.mode == EventDialogMode::Properties && !d.target) return;
    const EventEditValues values = values_of(d);
    auto result = run_undo_step(app, t, std::string(event_edit_label(d.mode)), [&](Trace& trace) -> Status {
        switch (d.mode) {
            case EventDialogMode::Add:
                return add_event(trace, values);
            case EventDialogMode::Properties:
                // The early return above rules out an empty target for this mode, so it can be
                // dereferenced. The two corrections below pass the optional itself on.
                return edit_event_properties(trace, *d.target, values);
            case EventDialogMode::CorrectSplice:
                return correct_splice(trace, d.target, d.loss_db);
            case EventDialogMode::CorrectReflection:
                return correct_reflection(trace, d.target, d.reflective, d.reflectance_db);
        }
        return fail(EVENT_GONE);
    });
    if (!result) return;
    if (*result) {
        app.status = "Event updated.";
        app.event_dialog.open = false;
        // The index may stand for another event once the list has been edited.
        app.selected_event.reset();
        return;
    }
    app.status = fmt::format("Event update failed: {}", result->error());
    // A vanished event cannot be fixed from the dialog; any other refusal keeps
    // the typed values so that the user can correct them.
    if (result->error().find("no longer exists") != std::string::npos) app.event_dialog.open = false;
}

std::string event_dialog_title(const ViewerApp& app) {
    if (app.event_dialog.mode != EventDialogMode::Properties) return std::string(event_edit_label(app.event_dialog.mode));
    // Shows the event's own number field, not its index in the list.
    if (const TraceEvent* e = target_event(app)) return fmt::format("Event properties — #{}", e->number);
    return "Event properties";
}

std::string event_dialog_info_line(const ViewerApp& app) {
    if (app.event_dialog.mode == EventDialogMode::Add) return "";
    const TraceEvent* e = target_event(app);
    if (e == nullptr) return "";
    // A target event is found only on a current trace, so current_trace() is not null here.
    const double distance = sample_distance_m(*app.current_trace(), e->sample_index);
    const std::string slope = e->slope_db_km ? fmt::format("{:.3f} dB/km", *e->slope_db_km) : std::string("—");
    return fmt::format("TYPE {} · DISTANCE {:.3f} m · SLOPE {}", event_kind_key(e->kind), distance, slope);
}

void delete_selected_event(ViewerApp& app) {
    // A selection past the end of the list counts as none: nothing to ask about.
    const auto trace = selected_trace_index(app);
    if (!trace) return;
    if (!app.selected_event) {
        app.status = SELECT_EVENT_FIRST;
        return;
    }
    // Passed on without a range check; a refusal by delete_event becomes the "Delete failed" text.
    const std::size_t index = *app.selected_event;
    auto result = run_undo_step(app, *trace, "Delete event",
                                [&](Trace& trace) { return delete_event(trace, index); });
    if (!result) return;
    if (*result) {
        // After event 2 is deleted, index 2 would name the event that followed it, or none.
        app.selected_event.reset();
        app.status = "Event deleted.";
    } else {
        app.status = fmt::format("Delete failed: {}", result->error());
    }
}

void set_fiber_edge(ViewerApp& app, bool begin) {
    const auto i = selected_trace_index(app);
    if (!i) return;
    // Worked out before the undo step from the trace as it stands; the edit receives only the
    // sample index.
    const std::uint64_t index = cursor_a_index(app, app.traces[*i].trace);
    const EventKind kind = begin ? EventKind::Start : EventKind::End;
    auto result = run_undo_step(app, *i, begin ? "Set begin of fiber" : "Set end of fiber",
                                [&](Trace& trace) { return set_fiber_marker(trace, index, kind); });
    if (!result) return;
    if (*result) {
        app.status = begin ? "Begin of fiber updated." : "End of fiber updated.";
    } else {
        app.status = fmt::format("Failed: {}", result->error());
    }
}

}  // namespace rv
