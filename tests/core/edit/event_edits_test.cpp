/*
 * Runs the event edits on small synthetic traces and checks the event list they leave: positions,
 * kinds, replaced and kept fields, and order. Positions come in as metres and become sample
 * indices through distance_to_index, so its rounding and limiting rules are tested first. Refused
 * edits go through expect_refusals, which runs each on a copy and requires the exact message and
 * an unchanged trace.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <cmath>

#include "core/edit/event_edits.h"
#include "core/edit/trace_ops.h"
#include "tests/core/edit/edit_fixtures.h"

namespace rv {
namespace {

using test::comments_of;
using test::event;
using test::indices_of;
using test::ramp_trace;

// The fixed 0.1 dB loss and -45 dB reflectance differ from what the fixtures hold, so a test can
// tell a written field from one left alone. The reflectance is filled in even when reflective is
// false, which shows that the edit ignores it then.
EventEditValues values_at(double position_m, bool reflective = false, std::string comment = {}) {
    EventEditValues v;
    v.position_m = position_m;
    v.loss_db = 0.1;
    v.reflectance_db = -45.0;
    v.reflective = reflective;
    v.comment = std::move(comment);
    return v;
}

TEST(DistanceToIndex, RoundsAndLimitsToTheSamples) {
    struct Case {
        std::size_t n;
        double spacing, position;
        std::uint64_t want;
    };
    // The index is position / spacing, rounded and limited: 10.9 / 2 = 5.45 gives 5, and 1e6 / 2 =
    // 500000 gives 99. Zero samples still give index 0, so a result of 0 does not prove that a
    // sample exists there.
    const Case cases[] = {
        {100, 2.0, 11.0, 6},      // 5.5 rounds away from zero
        {100, 2.0, 10.9, 5},
        {100, 2.0, 1e6, 99},      // past the end: last sample
        {100, 2.0, -3.0, 0},      // negative: sample 0
        {100, 2.0, NAN, 0},
        {100, 2.0, INFINITY, 99},
        {0, 2.0, 50.0, 0},        // no samples
    };
    for (const Case& c : cases) {
        EXPECT_EQ(distance_to_index(ramp_trace(c.n, 0.0, c.spacing), c.position), c.want)
            << c.n << " " << c.spacing << " " << c.position;
    }
}

TEST(DistanceToIndex, RefusesATraceWhoseSpacingPlacesNoSample) {
    // A bad spacing is an error while a bad position is only limited: dividing by a zero, negative
    // or non-finite spacing names no sample.
    for (const double spacing : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const auto index = distance_to_index(ramp_trace(100, 0.0, spacing), 6.4);
        ASSERT_FALSE(index) << spacing;
        EXPECT_EQ(index.error(), "sample spacing is not a finite number above 0") << spacing;
    }
}

TEST(AddEvent, AppendsSpliceOrReflectiveAndSorts) {
    Trace t = ramp_trace(100, 0.0, 1.0, {event(10, EventKind::Start, "s", 1), event(80, EventKind::End, "e", 2)});
    ASSERT_TRUE(add_event(t, values_at(50.0, false, "typed")));
    ASSERT_EQ(t.events.size(), 3u);
    // This reference points into t.events and may dangle once another add_event changes the
    // vector, so its checks come before the next add.
    const TraceEvent& splice = t.events[1];
    EXPECT_EQ(splice.sample_index, 50u);
    EXPECT_EQ(splice.kind, EventKind::Splice);
    EXPECT_FALSE(splice.reflectance_db);
    EXPECT_FALSE(splice.slope_db_km);
    EXPECT_EQ(splice.comment, "typed");
    EXPECT_EQ(splice.loss_db, 0.1);
    EXPECT_EQ(splice.number, 0u);
    EXPECT_EQ(t.events[0].number, 1u);
    EXPECT_EQ(t.events[2].number, 2u);
    EXPECT_TRUE(t.modified);

    // 500 m is past the 100 samples and is limited to index 99, which sorts after the End at 80;
    // an added event may lie beyond the End.
    ASSERT_TRUE(add_event(t, values_at(500.0, true)));
    const TraceEvent& refl = t.events.back();
    EXPECT_EQ(refl.sample_index, 99u);
    EXPECT_EQ(refl.kind, EventKind::Reflective);
    EXPECT_EQ(refl.reflectance_db, -45.0);

    ASSERT_TRUE(add_event(t, values_at(-20.0)));
    EXPECT_EQ(t.events.front().sample_index, 0u);
}

TEST(EventEdits, RefusalsGiveTheMessageAndChangeNothing) {
    // Two events make 2 the first index past the list. In no_samples the event sits at 3 while
    // positions map to 0, so editing its properties counts as a move and is refused.
    const Trace with_events = ramp_trace(10, 1.0, 1.0, {event(2, EventKind::Splice), event(9, EventKind::End)});
    const Trace no_samples = ramp_trace(0, 1.0, 1.0, {event(3, EventKind::Reflective)});
    test::expect_refusals({
        {"add without samples", no_samples, [](Trace& t) { return add_event(t, values_at(5.0)); },
         "sample index 0 is outside the trace (0 samples)"},
        {"properties beyond list", with_events,
         [](Trace& t) { return edit_event_properties(t, 2, values_at(1.0, true, "x")); }, "Event no longer exists."},
        {"properties move without samples", no_samples,
         [](Trace& t) { return edit_event_properties(t, 0, values_at(1.0, true, "x")); },
         "sample index 0 is outside the trace (0 samples)"},
        {"splice without target", with_events, [](Trace& t) { return correct_splice(t, std::nullopt, 1.0); },
         "Event no longer exists."},
        {"splice beyond list", with_events, [](Trace& t) { return correct_splice(t, 5, 1.0); },
         "event index 5 is outside the event list (2 events)"},
        {"reflection without target", with_events,
         [](Trace& t) { return correct_reflection(t, std::nullopt, true, -30.0); }, "Event no longer exists."},
        {"reflection beyond list", with_events, [](Trace& t) { return correct_reflection(t, 2, false, -30.0); },
         "event index 2 is outside the event list (2 events)"},
        {"delete beyond list", with_events, [](Trace& t) { return delete_event(t, 2); },
         "event index 2 is outside the event list (2 events)"},
        {"delete from empty list", ramp_trace(4, 1.0, 1.0), [](Trace& t) { return delete_event(t, 0); },
         "event index 0 is outside the event list (0 events)"},
    });
}

TEST(EditEventProperties, KindFollowsReflectiveSwitch) {
    struct Case {
        EventKind before;
        bool reflective;
        EventKind after;
    };
    // Only Splice and Other turn Reflective with the switch on, and only Reflective turns Splice
    // with it off; Start and End keep their kind both ways.
    const Case cases[] = {
        {EventKind::Start, true, EventKind::Start},       {EventKind::End, true, EventKind::End},
        {EventKind::Splice, true, EventKind::Reflective}, {EventKind::Other, true, EventKind::Reflective},
        {EventKind::Reflective, false, EventKind::Splice}, {EventKind::Start, false, EventKind::Start},
        {EventKind::End, false, EventKind::End},          {EventKind::Other, false, EventKind::Other},
    };
    for (const Case& c : cases) {
        Trace t = ramp_trace(100, 0.0, 1.0, {event(40, c.before, "old", 7)});
        t.events[0].reflectance_db = -20.0;
        t.events[0].slope_db_km = 0.2;
        ASSERT_TRUE(edit_event_properties(t, 0, values_at(40.0, c.reflective, "new")));
        const TraceEvent& e = t.events[0];
        EXPECT_EQ(e.kind, c.after) << static_cast<int>(c.before) << c.reflective;
        // Reflectance follows the switch and not the kind: a Start edited with reflective on stays
        // a Start but stores -45 dB, and with it off the old -20 dB is cleared.
        EXPECT_EQ(e.reflectance_db, c.reflective ? std::optional<double>(-45.0) : std::nullopt);
        EXPECT_EQ(e.comment, "new");
        EXPECT_EQ(e.loss_db, 0.1);
        EXPECT_EQ(e.number, 7u);
        EXPECT_EQ(e.slope_db_km, 0.2);
        EXPECT_TRUE(t.modified);
    }
}

TEST(EditEventProperties, MovesAndResortsOnlyWhenThePositionChanges) {
    Trace t = ramp_trace(100, 0.0, 1.0,
                         {event(10, EventKind::Start, "a"), event(50, EventKind::Splice, "b"), event(90, EventKind::End, "c")});
    ASSERT_TRUE(edit_event_properties(t, 0, values_at(70.0, false, "a")));
    EXPECT_EQ(comments_of(t), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(indices_of(t), (std::vector<std::uint64_t>{50, 70, 90}));

    // Unsorted list and no move: the order stays as it was.
    Trace unsorted = ramp_trace(100, 0.0, 1.0, {event(90, EventKind::End, "c"), event(10, EventKind::Start, "a")});
    ASSERT_TRUE(edit_event_properties(unsorted, 1, values_at(10.0, false, "a2")));
    EXPECT_EQ(comments_of(unsorted), (std::vector<std::string>{"c", "a2"}));

    // On a trace without samples an event already at 0 can still be edited.
    Trace empty = ramp_trace(0, 0.0, 1.0, {event(0, EventKind::Splice)});
    // 123 m maps to 0 on an empty trace, the index the event already has, so nothing moves and the
    // lack of samples does not matter.
    ASSERT_TRUE(edit_event_properties(empty, 0, values_at(123.0, true)));
    EXPECT_EQ(empty.events[0].kind, EventKind::Reflective);
}

TEST(CorrectSpliceAndReflection, ChangeOnlyTheirFields) {
    TraceEvent refl = event(30, EventKind::Reflective, "keep", 3);
    refl.reflectance_db = -35.0;
    refl.loss_db = 0.5;
    Trace t = ramp_trace(100, 0.0, 1.0, {refl, event(90, EventKind::End, "end")});

    // Unlike a properties edit with the switch off, this turns the event into a Splice without
    // clearing its reflectance.
    ASSERT_TRUE(correct_splice(t, 0, 0.07));
    EXPECT_EQ(t.events[0].kind, EventKind::Splice);
    EXPECT_EQ(t.events[0].loss_db, 0.07);
    EXPECT_EQ(t.events[0].reflectance_db, -35.0);  // kept
    EXPECT_EQ(t.events[0].comment, "keep");
    EXPECT_EQ(t.events[0].sample_index, 30u);
    EXPECT_TRUE(t.modified);

    // Correct reflection makes even the End event Reflective; Properties would not.
    ASSERT_TRUE(correct_reflection(t, 1, true, -60.0));
    EXPECT_EQ(t.events[1].kind, EventKind::Reflective);
    EXPECT_EQ(t.events[1].reflectance_db, -60.0);
    EXPECT_EQ(t.events[1].comment, "end");

    ASSERT_TRUE(correct_reflection(t, 1, false, -60.0));
    EXPECT_EQ(t.events[1].kind, EventKind::Splice);
    EXPECT_FALSE(t.events[1].reflectance_db);

    Trace start = ramp_trace(10, 0.0, 1.0, {event(0, EventKind::Start)});
    // With the switch off a Start keeps its kind, and its loss stays 0 because this edit takes no
    // loss value.
    ASSERT_TRUE(correct_reflection(start, 0, false, -60.0));
    EXPECT_EQ(start.events[0].kind, EventKind::Start);
    EXPECT_EQ(start.events[0].loss_db, 0.0);
}

TEST(DeleteEvent, RemovesWithoutRenumbering) {
    Trace t = ramp_trace(100, 0.0, 1.0,
                         {event(1, EventKind::Start, "a", 1), event(5, EventKind::Splice, "b", 2),
                          event(9, EventKind::End, "c", 3)});
    // The later event moves down to list position 1 but keeps number 3, so a position in the list
    // must not be taken for the event's number.
    ASSERT_TRUE(delete_event(t, 1));
    EXPECT_EQ(comments_of(t), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(t.events[1].number, 3u);
    EXPECT_TRUE(t.modified);
}

}  // namespace
}  // namespace rv
