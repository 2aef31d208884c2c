/*
 * Changes a trace's event list in place, running the checks before the first write, so that a
 * refused edit leaves neither half a change nor a set modified flag. Edits that take a position
 * turn it into a sample index first; the others look the event up by its place in the list. Adding
 * or moving an event ends in a sort by sample index, so a list index held from before may name
 * another event afterwards.
 */
#include "core/edit/event_edits.h"

#include "core/edit/trace_ops.h"

namespace rv {
namespace {

constexpr const char* NO_LONGER_EXISTS = "Event no longer exists.";

// Drops the number when the event is not reflective, so that the -40.0 EventEditValues starts with
// does not end up on a splice.
std::optional<double> reflectance_of(bool reflective, double reflectance_db) {
    return reflective ? std::optional<double>(reflectance_db) : std::nullopt;
}

// Reflective turns into Splice when the reflection goes; other kinds stay.
EventKind kind_without_reflection(EventKind kind) {
    return kind == EventKind::Reflective ? EventKind::Splice : kind;
}

}  // namespace

Status add_event(Trace& trace, const EventEditValues& values) {
    const auto index = distance_to_index(trace, values.position_m);
    if (!index) return fail(index.error());
    const std::uint64_t i = *index;
    if (auto ok = check_sample_index(trace.samples.size(), i); !ok) return ok;
    TraceEvent e;
    e.reflectance_db = reflectance_of(values.reflective, values.reflectance_db);
    e.slope_db_km.reset();
    e.comment = values.comment;
    e.sample_index = i;
    e.loss_db = values.loss_db;
    e.number = 0;
    e.kind = values.reflective ? EventKind::Reflective : EventKind::Splice;
    trace.events.push_back(std::move(e));
    sort_events_by_index(trace.events);
    trace.modified = true;
    return {};
}

Status edit_event_properties(Trace& trace, std::uint64_t target, const EventEditValues& values) {
    if (target >= trace.events.size()) return fail(NO_LONGER_EXISTS);
    const auto index = distance_to_index(trace, values.position_m);
    if (!index) return fail(index.error());
    const std::uint64_t i = *index;
    TraceEvent& e = trace.events[static_cast<std::size_t>(target)];
    // An event that stays on its sample skips the sample check, so its loss or comment can still
    // be edited on a trace without samples.
    const bool moves = i != e.sample_index;
    // Checked before any field changes, so that a refused move leaves the event whole.
    if (moves) {
        if (auto ok = check_sample_index(trace.samples.size(), i); !ok) return ok;
    }
    e.loss_db = values.loss_db;
    e.reflectance_db = reflectance_of(values.reflective, values.reflectance_db);
    e.comment = values.comment;
    if (values.reflective) {
        if (e.kind != EventKind::Start && e.kind != EventKind::End) e.kind = EventKind::Reflective;
    } else {
        e.kind = kind_without_reflection(e.kind);
    }
    if (moves) {
        e.sample_index = i;
        // The sort can put another event in the slot e refers to, so e must not be used after it.
        sort_events_by_index(trace.events);
    }
    trace.modified = true;
    return {};
}

Status correct_splice(Trace& trace, std::optional<std::uint64_t> target, double loss_db) {
    if (!target) return fail(NO_LONGER_EXISTS);
    auto e = checked_event_mut(trace.events, *target);
    if (!e) return fail(e.error());
    (*e)->loss_db = loss_db;
    (*e)->kind = EventKind::Splice;
    trace.modified = true;
    return {};
}

Status correct_reflection(Trace& trace, std::optional<std::uint64_t> target, bool reflective,
                          double reflectance_db) {
    if (!target) return fail(NO_LONGER_EXISTS);
    auto e = checked_event_mut(trace.events, *target);
    if (!e) return fail(e.error());
    (*e)->reflectance_db = reflectance_of(reflective, reflectance_db);
    (*e)->kind = reflective ? EventKind::Reflective : kind_without_reflection((*e)->kind);
    trace.modified = true;
    return {};
}

Status delete_event(Trace& trace, std::uint64_t index) {
    auto e = checked_event_mut(trace.events, index);
    if (!e) return fail(e.error());
    // Erasing keeps the remaining events in order, so no sort is needed; e served only as the
    // range check and no longer points at the deleted event.
    trace.events.erase(trace.events.begin() + static_cast<std::ptrdiff_t>(index));
    trace.modified = true;
    return {};
}

}  // namespace rv
