#pragma once
// The event edits of the event dialog and the event table, as pure changes of a
// trace. Each one either succeeds or returns its message and leaves the trace
// exactly as it was. The caller brackets each in an undo step (snapshot with the
// edit's label, the edit, commit on success or drop on failure) and shows the
// status text; the fibre begin and end markers are set_fiber_marker (trace_ops.h).
#include <cstdint>
#include <optional>
#include <string>

#include "core/model/trace.h"
#include "core/result.h"

namespace rv {

// The values the event dialog hands over; the position in metres from where the
// fibre starts, placed on a sample by distance_to_index (trace_ops.h).
struct EventEditValues {
    std::string comment;
    double position_m = 0.0;
    double loss_db = 0.0;
    double reflectance_db = -40.0;
    bool reflective = false;
};

// Appends a Splice (or, reflective, a Reflective event with the reflectance) at the
// position's sample, number 0, then re-sorts. Refuses a trace without samples with
// the check_sample_index message and one without a usable spacing with
// distance_to_index's.
Status add_event(Trace& trace, const EventEditValues& values);

// Sets loss, reflectance, comment and kind of event `target` from the values (Start
// and End keep their kind) and moves it to the position's sample (re-sorting) when
// that differs. Refuses a target outside the list with "Event no longer exists.",
// a trace without a usable spacing with distance_to_index's message and a move on
// a trace without samples with the check_sample_index message. The caller
// does nothing at all (no undo step) when the dialog has no target.
Status edit_event_properties(Trace& trace, std::uint64_t target, const EventEditValues& values);

// Sets the loss of the target and makes it a Splice; position, reflectance and
// comment stay. Refuses no target with "Event no longer exists." and one outside the
// list with the checked_event_mut message.
Status correct_splice(Trace& trace, std::optional<std::uint64_t> target, double loss_db);

// Sets or clears the target's reflectance: reflective makes any kind Reflective,
// otherwise Reflective becomes Splice. Same refusals as correct_splice.
Status correct_reflection(Trace& trace, std::optional<std::uint64_t> target, bool reflective,
                          double reflectance_db);

// Removes event `index` (later events move up, none renumbered); refuses an index
// outside the list with the checked_event_mut message. The caller clears its
// selected event on success and keeps it on failure.
Status delete_event(Trace& trace, std::uint64_t index);

}  // namespace rv
