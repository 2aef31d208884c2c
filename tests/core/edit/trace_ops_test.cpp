/*
 * Checks the edits made to traces held in memory and the conversions between sample index and
 * distance. Most tests build a small ramp trace, call one operation and compare the result with
 * values worked out by hand or with a table of cases. reverse_trace returns a new trace, whereas
 * set_fiber_marker changes the one it is given and reports a refusal in its Status, so copies
 * taken beforehand show what must stay untouched. sample_distance_m and distance_to_index both
 * count from the trace's zero point and are also tested as inverses of each other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/edit/trace_ops.h"
#include "tests/core/edit/edit_fixtures.h"

namespace rv {
namespace {

using test::comments_of;
using test::event;
using test::indices_of;
using test::ramp_trace;

TEST(SortEvents, StableByIndex) {
    // Two pairs share an index: "a" before "b" at 2, and "e" before "f" at 5. A sort that is not
    // stable could swap either pair.
    std::vector<TraceEvent> events{event(5, EventKind::End, "e"), event(2, EventKind::Splice, "a"),
                                   event(5, EventKind::Other, "f"), event(0, EventKind::Start, "s"),
                                   event(2, EventKind::Reflective, "b")};
    sort_events_by_index(events);
    std::vector<std::string> order;
    for (const auto& e : events) order.push_back(e.comment);
    EXPECT_EQ(order, (std::vector<std::string>{"s", "a", "b", "e", "f"}));
    std::vector<TraceEvent> none;
    sort_events_by_index(none);
    EXPECT_TRUE(none.empty());
}

TEST(ReverseTrace, MirrorsSamplesAndEvents) {
    // The samples climb from 0 to 4, so an event at index i goes to 4 - i. For index 7 that
    // difference would fall below zero and wrap in unsigned arithmetic, hence the clamp to 0.
    Trace t = ramp_trace(5, 1.0, 2.0,
                         {event(0, EventKind::Start, "s"), event(2, EventKind::Splice, "m"),
                          event(4, EventKind::End, "e"), event(7, EventKind::Other, "past")});
    t.events[1].loss_db = 0.25;
    t.events[1].reflectance_db = -50.0;
    const Trace before = t;
    const Trace r = reverse_trace(t);
    EXPECT_EQ(t, before);  // the given trace is read only
    EXPECT_EQ(r.samples, (Samples{4.0, 3.0, 2.0, 1.0, 0.0}));
    // 4 -> 0 and the past-the-end event -> 0 share index 0 and keep their list order.
    EXPECT_EQ(comments_of(r), (std::vector<std::string>{"e", "past", "m", "s"}));
    EXPECT_EQ(indices_of(r), (std::vector<std::uint64_t>{0, 0, 2, 4}));
    EXPECT_EQ(r.events[0].kind, EventKind::End);
    EXPECT_EQ(r.events[2].loss_db, 0.25);
    EXPECT_EQ(r.events[2].reflectance_db, -50.0);
    EXPECT_EQ(r.format, "sor");
    // The result differs from what was read, so it carries no file_bytes and counts as modified,
    // while format, path, list index and header are taken over.
    EXPECT_FALSE(r.file_bytes);
    EXPECT_TRUE(r.modified);
    EXPECT_EQ(r.path, t.path);
    EXPECT_EQ(r.list_index, t.list_index);
    EXPECT_EQ(r.header, t.header);
}

TEST(ReverseTrace, CountsItsDistancesFromItsNewFirstSample) {
    // A launch fibre of 2 samples in front: mirrored, it would lie behind the far end.
    Trace t = ramp_trace(6, 1.0, 2.0, {event(2, EventKind::Start), event(5, EventKind::End)});
    t.zero = {2, 1000, 362};
    const Trace r = reverse_trace(t);
    EXPECT_EQ(r.zero, ZeroPoint{});
    EXPECT_EQ(sample_distance_m(r, 0), 0.0);
    // The Start event goes from 2 to 5 - 2 = 3 and sorts last; 3 samples of 2.0 m are 6.0 m. Had
    // the old zero index of 2 been kept, this would give 2.0.
    EXPECT_EQ(sample_distance_m(r, r.events.back().sample_index), 6.0);
}

TEST(ReverseTrace, TwiceRestoresSamplesAndInsideIndices) {
    // Both events lie inside the trace, so 5 - (5 - i) restores i. An event past the end would be
    // clamped to 0 and come back as 5, which is why the round trip holds for inside indices only.
    const Trace t = ramp_trace(6, -0.5, 1.0, {event(1, EventKind::Start), event(4, EventKind::End)});
    const Trace back = reverse_trace(reverse_trace(t));
    EXPECT_EQ(back.samples, t.samples);
    EXPECT_EQ(back.events, t.events);
    EXPECT_FALSE(back.file_bytes);
    EXPECT_EQ(back.format, "sor");
}

TEST(ReverseTrace, NoSamplesPutsEveryEventAtZero) {
    // Without samples there is no last index to mirror about. All events tie at 0, so End stays
    // ahead of Start as in the given list.
    Trace t = ramp_trace(0, 1.0, 1.0, {event(3, EventKind::End), event(9, EventKind::Start)});
    const Trace r = reverse_trace(t);
    EXPECT_TRUE(r.samples.empty());
    EXPECT_EQ(indices_of(r), (std::vector<std::uint64_t>{0, 0}));
    EXPECT_EQ(r.events[0].kind, EventKind::End);
}

TEST(SetFiberMarker, MovesFirstOfKindOrAppendsMarker) {
    // Two Start events: only the first in list order moves, and then sorts after the other.
    Trace t = ramp_trace(1000, 0.0, 1.0,
                         {event(10, EventKind::Start, "first"), event(20, EventKind::Start, "second"),
                          event(500, EventKind::Splice, "mid")});
    t.events[0].loss_db = 0.3;
    // Going from 10 to 600 carries "first" past "mid" at 500, so the list has to be sorted again.
    // The event keeps its loss because it is moved, not rebuilt.
    ASSERT_TRUE(set_fiber_marker(t, 600, EventKind::Start));
    EXPECT_EQ(comments_of(t), (std::vector<std::string>{"second", "mid", "first"}));
    EXPECT_EQ(t.events[2].sample_index, 600u);
    EXPECT_EQ(t.events[2].loss_db, 0.3);
    EXPECT_TRUE(t.modified);

    // No End event exists yet, so one is added and sorted in: the indices 20, 300, 500, 600 put it
    // at position 1.
    ASSERT_TRUE(set_fiber_marker(t, 300, EventKind::End));
    ASSERT_EQ(t.events.size(), 4u);
    const TraceEvent& end = t.events[1];
    EXPECT_EQ(end.sample_index, 300u);
    EXPECT_EQ(end.kind, EventKind::End);
    EXPECT_EQ(end.comment, "end");
    EXPECT_EQ(end.loss_db, 0.0);
    EXPECT_EQ(end.number, 0u);
    EXPECT_FALSE(end.reflectance_db);
    EXPECT_FALSE(end.slope_db_km);

    Trace empty_list = ramp_trace(10, 0.0, 1.0);
    ASSERT_TRUE(set_fiber_marker(empty_list, 0, EventKind::Start));
    EXPECT_EQ(empty_list.events.at(0).comment, "begin");
}

TEST(SetFiberMarker, RefusedIndexLeavesTraceUntouched) {
    struct Case {
        std::size_t n;
        std::uint64_t index;
        const char* message;
    };
    // Valid indices run from 0 to n - 1, so the count itself is refused, and an empty trace has no
    // valid index, not even 0.
    const Case cases[] = {
        {1000, 1000, "sample index 1000 is outside the trace (1000 samples)"},
        {0, 0, "sample index 0 is outside the trace (0 samples)"},
        {3, UINT64_MAX, "sample index 18446744073709551615 is outside the trace (3 samples)"},
    };
    for (const Case& c : cases) {
        // The End event gives a refused call something it could have moved by mistake.
        Trace t = ramp_trace(c.n, 1.0, 1.0, {event(0, EventKind::End)});
        const Trace before = t;
        const Status s = set_fiber_marker(t, c.index, EventKind::End);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error(), c.message);
        EXPECT_EQ(t, before);
        EXPECT_FALSE(t.modified);
    }
}

TEST(IndexChecks, MessagesCarryIndexAndCount) {
    EXPECT_TRUE(check_sample_index(5, 4));
    EXPECT_EQ(check_sample_index(5, 5).error(), "sample index 5 is outside the trace (5 samples)");
    std::vector<TraceEvent> none;
    EXPECT_EQ(checked_event_mut(none, 0).error(), "event index 0 is outside the event list (0 events)");
    std::vector<TraceEvent> two{event(1, EventKind::Splice), event(2, EventKind::End)};
    EXPECT_EQ(checked_event_mut(two, 2).error(), "event index 2 is outside the event list (2 events)");
    // The result holds a pointer into the vector, not a copy, so the write below shows up in
    // two[1]. Such a pointer is good only until the vector reallocates.
    auto e = checked_event_mut(two, 1);
    ASSERT_TRUE(e);
    (*e)->loss_db = 1.5;
    EXPECT_EQ(two[1].loss_db, 1.5);
}

TEST(SpacingCheck, OnlyAFiniteSpacingAboveZeroPlacesSamples) {
    for (double ok : {0.64, 1e-300, 1e300}) EXPECT_TRUE(check_sample_spacing(ramp_trace(3, 1.0, ok))) << ok;
    // NaN compares false with everything, so a test for "not above 0" catches it where "at or
    // below 0" would not. The factor 1.0 turns the float macro INFINITY into a double, as the
    // braced list needs a single element type.
    for (double bad : {0.0, -0.0, -0.64, std::nan(""), INFINITY * 1.0, -INFINITY * 1.0}) {
        const Status s = check_sample_spacing(ramp_trace(3, 1.0, bad));
        ASSERT_FALSE(s) << bad;
        EXPECT_EQ(s.error(), "sample spacing is not a finite number above 0");
    }
}

TEST(SampleDistance, CountsFromTheZeroPoint) {
    struct Case {
        std::int64_t zero;
        double spacing;
        std::uint64_t index;
        double want;
    };
    // The distance is (index - zero) * spacing with a signed difference: index 0 with zero 4 gives
    // -4 * 0.5 = -2.0, where an unsigned subtraction would wrap. Indices beyond the 20 samples
    // still get a distance.
    const Case cases[] = {
        {0, 0.5, 10, 5.0},            // traces made here: from the first sample
        {4, 0.5, 10, 3.0},            // a launch fibre of four samples
        {4, 0.5, 4, 0.0},             // the fibre's start
        {4, 0.5, 0, -2.0},            // in the launch fibre
        {-6, 0.5, 0, 3.0},            // trimmed beyond the start
        {6281, 0.159603, 10165, 3884 * 0.159603},
        {0, 2.0, 5'000'000'000ull, 1e10},  // past any trace, still exact enough
    };
    for (const Case& c : cases) {
        Trace t = ramp_trace(20, 1.0, c.spacing);
        t.zero.index = c.zero;
        EXPECT_DOUBLE_EQ(sample_distance_m(t, c.index), c.want) << c.zero << " " << c.index;
    }
}

TEST(DistanceToIndex, TurnsADistanceFromTheZeroPointBackIntoItsSample) {
    struct Case {
        std::int64_t zero;
        double metres;
        std::uint64_t want;
    };
    // The zero index is added before rounding, and the sum is then held within 0 to 19. For -0.25
    // m that is 4 - 0.5 = 3.5, so 4; rounding -0.5 by itself would give -1 and so sample 3.
    const Case cases[] = {
        {4, 3.0, 10},    // 6 samples past the start
        {4, 0.0, 4},     // the start itself
        {4, -2.0, 0},    // the first sample, in the launch fibre
        {4, -2.25, 0},   // before the first sample
        {4, 0.25, 5},    // half a sample rounds away from zero
        {4, -0.25, 4},   // 3.5 rounds to 4
        {-6, 3.0, 0},    // trimmed beyond the start: the first sample lies 3 m in
        {-6, 5.0, 4},
        {4, 100.0, 19},  // past the last sample
        {4, NAN, 0},
    };
    for (const Case& c : cases) {
        Trace t = ramp_trace(20, 1.0, 0.5);
        t.zero.index = c.zero;
        EXPECT_EQ(distance_to_index(t, c.metres), c.want) << c.zero << " " << c.metres;
    }
    // Every sample's distance comes back to it, whatever the zero point.
    Trace t = ramp_trace(1000, 1.0, 0.159603);
    // The zero point may lie far outside the 1000 samples on either side. The spacing has no exact
    // binary form, so dividing may land just beside i; rounding to the nearest absorbs that, where
    // cutting off could give i - 1.
    for (const std::int64_t zero : {0, 6281, -6281, 17}) {
        t.zero.index = zero;
        for (std::uint64_t i = 0; i < 1000; i += 37) {
            EXPECT_EQ(distance_to_index(t, sample_distance_m(t, i)), i) << zero;
        }
    }
}

TEST(RoundToIndex, RoundsHalfAwayAndGuardsNonNumbers) {
    struct Case {
        double x;
        std::uint64_t last, want;
    };
    // Results are held within 0 to last, and NaN gives 0. 1e19 is above the signed 64-bit range
    // yet fits the unsigned one, so it must come through exactly; 1e20 fits neither, and since
    // converting it would be undefined behaviour, the limit has to be tested before the cast.
    const Case cases[] = {
        {2.5, 10, 3},      {2.4999, 10, 2}, {-0.4, 10, 0},   {-7.0, 10, 0},          {0.5, 10, 1},
        {NAN, 10, 0},      {INFINITY, 10, 10}, {-INFINITY, 10, 0}, {1e300, 10, 10}, {11.0, 10, 10},
        {9.5, 10, 10},     {3.0, 0, 0},     {1e19, UINT64_MAX, 10000000000000000000ull},
        {1e20, UINT64_MAX, UINT64_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(round_to_index(c.x, c.last), c.want) << c.x;
}

}  // namespace
}  // namespace rv
