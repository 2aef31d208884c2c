#pragma once
// The event dialog and the other event edits of the selected trace: opening and
// prefilling the dialog, its title and information line, applying its answer,
// deleting the selected event and moving the begin or end of fibre to cursor A.
// Every change is one undo step; a failed one leaves trace, undo and redo stacks
// and the modified state as they were. The dialog state types (EventDialogMode,
// EventDialog) live in dialog_state.h with the other dialog states; the sample and
// parameter edits of the Tools dialogs are in trace_edits.h (included here).
#include <string>
#include <string_view>

#include "src/app/dialog_state.h"
#include "src/app/trace_edits.h"

namespace rv {

struct ViewerApp;

// The undo label of a mode: "Add event", "Edit event", "Correct splice",
// "Correct reflection".
std::string_view event_edit_label(EventDialogMode mode);

// Fills app.event_dialog for mode and opens it. Refuses, in the status line, no
// current trace ("Open a trace first."), and for the modes other than Add no
// selected event ("Select an event in the table first.") or one past the list
// ("Event no longer exists.").
void open_event_dialog(ViewerApp& app, EventDialogMode mode);

// Applies the open dialog's values to the selected trace (Apply). Success: one undo
// step, "Event updated.", dialog closed, selected event cleared. Failure: "Event
// update failed: {}", no change; the dialog closes only when the event no longer
// exists. Properties without a target does nothing at all.
void apply_event_dialog(ViewerApp& app);

// The dialog's title for the present state ("Event properties — #{}" and so on).
std::string event_dialog_title(const ViewerApp& app);

// "TYPE {} · DISTANCE {:.3f} m · SLOPE {}" of the target event for the modes other
// than Add, when a trace is current and the target is in its list; else empty.
std::string event_dialog_info_line(const ViewerApp& app);

// Deletes the selected event of the selected trace ("Event deleted.", selection
// cleared). Nothing without a selected trace; "Select an event in the table
// first." without a selected event; "Delete failed: {}" for one past the list.
void delete_selected_event(ViewerApp& app);

// Moves (or adds) the Start (begin) or End event to cursor A's sample: "Begin of
// fiber updated." / "End of fiber updated.", or "Failed: {}" with no change.
// Nothing without a valid selected trace. View and selected event stay.
void set_fiber_edge(ViewerApp& app, bool begin);

}  // namespace rv
