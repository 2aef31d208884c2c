/*
 * Runs the viewer's event dialog without drawing it: a test opens the dialog, overwrites its
 * fields as typing would, applies it, and then looks at the event list, status line, undo stack
 * and selection. Opening copies values from the selected event or cursor A into app.event_dialog,
 * and applying reads them back from there, so the order is select, open, change, apply. Deleting
 * an event and setting the fibre edges skip the dialog and act on the selection or cursor A
 * directly. Tests on the fixture share a trace of four events, while loops whose edits must not
 * add up build a fresh app per case.
 */
#include <algorithm>
#include <filesystem>
#include <limits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/formats/open_trace.h"

#include "src/app/commands.h"
#include "src/app/event_dialog.h"
#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"
#include "tests/app/support/edit_state.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using app_test::sample_trace;
using app_test::TestApp;
using app_test::add_clean;
using app_test::edit_state;
using app_test::EditState;

// 101 samples at 0.5 m; events: Start at 0, a reflective one at 40 (number 7,
// slope 0.35), a splice at 60 without reflectance, End at 100.
Trace four_events() {
    // The spacing keeps conversions simple: 100 intervals of 0.5 m span 50 m, so sample 40 lies at
    // 20 m and sample 60 at 30 m. These values are exact in a double, which lets the tests compare
    // positions with EXPECT_EQ.
    Trace tr = sample_trace(101, 0.5);
    TraceEvent refl;
    refl.kind = EventKind::Reflective;
    refl.sample_index = 40;
    refl.reflectance_db = -52.5;
    refl.slope_db_km = 0.35;
    refl.loss_db = 0.3;
    refl.comment = "connector";
    // The numbers 7 and 8 differ from the list indexes 1 and 2. A test can therefore tell an event
    // that kept its number from a renumbered one, and a title built from the number from one built
    // from the index.
    refl.number = 7;
    TraceEvent splice;
    splice.kind = EventKind::Splice;
    splice.sample_index = 60;
    splice.loss_db = 0.08;
    splice.number = 8;
    // Goes between Start and End, which keeps the list in sample order 0, 40, 60, 100. The tests
    // address events by these indexes: 0 is Start, 1 reflective, 2 splice, 3 End, and 4 is the
    // first index out of range.
    tr.events.insert(tr.events.begin() + 1, {refl, splice});
    return tr;
}

// GoogleTest builds a new fixture object for each test, so edits do not leak from one test into
// another, but they do add up within a test. A test that needs an untouched event list per case
// makes its own TestApp instead of using app().
class EventDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        add_clean(app(), four_events());
    }
    ViewerApp& app() { return t.app; }
    // Looks the trace up again on each call, so it shows the state after an edit. It needs a trace
    // in the list, which SetUp provides.
    const Trace& trace() { return t.app.traces[0].trace; }

    TestApp t;
};

// With event 2 selected, only the position comes from that event: 60 × 0.5 = 30 m. The loss is the
// fixed starting value 0.1 and not the event's 0.08. The target stays empty because an event still
// to be added has no index, and opening leaves the status line alone.
TEST_F(EventDialogTest, AddOpensAtTheSelectedEventOrCursorA) {
    app().status = "kept";
    app().selected_event = 2;
    open_event_dialog(app(), EventDialogMode::Add);
    EXPECT_TRUE(app().event_dialog.open);
    EXPECT_EQ(app().event_dialog.mode, EventDialogMode::Add);
    EXPECT_EQ(app().event_dialog.target, std::nullopt);
    EXPECT_EQ(app().event_dialog.position_m, 30.0);
    EXPECT_EQ(app().event_dialog.loss_db, 0.1);
    EXPECT_EQ(app().event_dialog.reflectance_db, -40.0);
    EXPECT_FALSE(app().event_dialog.reflective);
    EXPECT_EQ(app().event_dialog.comment, "");
    EXPECT_EQ(app().status, "kept");

    // Reopening overwrites everything typed before; a stale selection uses cursor A.
    app().event_dialog.comment = "typed";
    app().event_dialog.reflective = true;
    // Index 9 is past the four events, and Add then falls back to cursor A where the other modes
    // would refuse. The cursor is a fraction of the trace length: 0.25 × 50 m = 12.5 m.
    app().selected_event = 9;
    app().view.cursor_a = 0.25;
    open_event_dialog(app(), EventDialogMode::Add);
    EXPECT_EQ(app().event_dialog.position_m, 12.5);
    EXPECT_EQ(app().event_dialog.comment, "");
    EXPECT_FALSE(app().event_dialog.reflective);
}

// Each of the three modes fills in all fields from the event, including those that its apply step
// later ignores, such as the comment in CorrectSplice.
TEST_F(EventDialogTest, OtherModesOpenOnTheSelectedEvent) {
    for (EventDialogMode mode :
         {EventDialogMode::Properties, EventDialogMode::CorrectSplice, EventDialogMode::CorrectReflection}) {
        app().selected_event = 1;
        open_event_dialog(app(), mode);
        const EventDialog& d = app().event_dialog;
        EXPECT_TRUE(d.open);
        EXPECT_EQ(d.mode, mode);
        EXPECT_EQ(d.target, std::optional<std::size_t>(1));
        EXPECT_EQ(d.comment, "connector");
        EXPECT_EQ(d.position_m, 20.0);
        EXPECT_EQ(d.loss_db, 0.3);
        EXPECT_EQ(d.reflectance_db, -52.5);
        EXPECT_TRUE(d.reflective);

        // The dialog is still open with the values of event 1 here, so this also shows that
        // reopening replaces -52.5 and the set reflective flag.
        app().selected_event = 2;  // no reflectance: -40 and off
        open_event_dialog(app(), mode);
        EXPECT_EQ(app().event_dialog.reflectance_db, -40.0);
        EXPECT_FALSE(app().event_dialog.reflective);
        // Closed by hand so that the next mode's check of the open flag cannot pass on what this
        // round left behind.
        app().event_dialog.open = false;
    }
}

// A trace index out of range counts as no trace: the row {5, 0} gets the trace message although an
// event 0 exists in the only open trace. A missing event selection and an event index past the end
// have separate messages; index 4 is the smallest that fails, as the list holds four events. None
// of the refusals may open the dialog.
TEST_F(EventDialogTest, OpeningRefusals) {
    struct Case {
        std::optional<std::size_t> selected_trace;
        std::optional<std::size_t> selected_event;
        EventDialogMode mode;
        const char* status;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, EventDialogMode::Add, "Open a trace first."},
        {5, 0, EventDialogMode::Properties, "Open a trace first."},
        {0, std::nullopt, EventDialogMode::Properties, "Select an event in the table first."},
        {0, std::nullopt, EventDialogMode::CorrectSplice, "Select an event in the table first."},
        {0, 4, EventDialogMode::CorrectReflection, "Event no longer exists."},
        {0, 4, EventDialogMode::Properties, "Event no longer exists."},
    };
    for (const Case& c : cases) {
        app().selected = c.selected_trace;
        app().selected_event = c.selected_event;
        open_event_dialog(app(), c.mode);
        EXPECT_EQ(app().status, c.status);
        EXPECT_FALSE(app().event_dialog.open);
    }
}

TEST_F(EventDialogTest, CommandsOpenTheirModes) {
    app().selected_event = 1;
    const std::pair<Command, EventDialogMode> cases[] = {
        {Command::AddEvent, EventDialogMode::Add},
        {Command::EventProperties, EventDialogMode::Properties},
        {Command::CorrectSplice, EventDialogMode::CorrectSplice},
        {Command::CorrectReflection, EventDialogMode::CorrectReflection},
    };
    for (const auto& [command, mode] : cases) {
        // Reset each round, otherwise only the first command would have to open the dialog for the
        // check below to pass.
        app().event_dialog.open = false;
        handle_command(app(), command);
        EXPECT_TRUE(app().event_dialog.open);
        EXPECT_EQ(app().event_dialog.mode, mode);
    }
}

// Both texts are worked out from the dialog's current mode and target, not fixed when it opens, so
// the test can change those fields by hand and read the new text. The title shows the event's
// number 7 and not its index 1, and an event without a slope gets a dash.
TEST_F(EventDialogTest, TitleAndInformationLine) {
    app().selected_event = 1;
    open_event_dialog(app(), EventDialogMode::Properties);
    EXPECT_EQ(event_dialog_title(app()), "Event properties — #7");
    EXPECT_EQ(event_dialog_info_line(app()), "TYPE reflective · DISTANCE 20.000 m · SLOPE 0.350 dB/km");
    app().event_dialog.target = 2;
    EXPECT_EQ(event_dialog_info_line(app()), "TYPE splice · DISTANCE 30.000 m · SLOPE —");
    // A target past the end of the list drops the number from the title and empties the
    // information line.
    app().event_dialog.target = 9;
    EXPECT_EQ(event_dialog_title(app()), "Event properties");
    EXPECT_EQ(event_dialog_info_line(app()), "");

    // Target 3 is the End event and exists, so the empty line in Add mode comes from the mode and
    // not from a bad target.
    app().event_dialog.target = 3;
    const std::pair<EventDialogMode, const char*> titles[] = {{EventDialogMode::Add, "Add event"},
                                                               {EventDialogMode::CorrectSplice, "Correct splice"},
                                                               {EventDialogMode::CorrectReflection, "Correct reflection"}};
    for (const auto& [mode, title] : titles) {
        app().event_dialog.mode = mode;
        EXPECT_EQ(event_dialog_title(app()), title);
        EXPECT_EQ(event_dialog_info_line(app()).empty(), mode == EventDialogMode::Add);
    }
    // Without a selected trace the target cannot be looked up, and both texts fall back as they do
    // for an event that is gone.
    app().selected.reset();
    app().event_dialog.mode = EventDialogMode::Properties;
    EXPECT_EQ(event_dialog_title(app()), "Event properties");
    EXPECT_EQ(event_dialog_info_line(app()), "");
}

TEST_F(EventDialogTest, PositionsCountFromWhereTheFibreStarts) {
    // The fibre starts 20 samples (10 m) in: the reflective event at 40 lies 10 m along it.
    TestApp fresh;
    Trace tr = four_events();
    // Shown positions are (sample - zero) × spacing: (40 - 20) × 0.5 = 10 m for the reflective
    // event and (0 - 20) × 0.5 = -10 m for Start. A negative position is therefore a normal value
    // for an event ahead of the zero point.
    tr.zero.index = 20;
    fresh.app.add_trace(tr);
    ViewerApp& a = fresh.app;
    a.selected_event = 1;
    open_event_dialog(a, EventDialogMode::Properties);
    EXPECT_EQ(a.event_dialog.position_m, 10.0);
    EXPECT_EQ(event_dialog_info_line(a), "TYPE reflective · DISTANCE 10.000 m · SLOPE 0.350 dB/km");
    a.event_dialog.target = 0;
    EXPECT_EQ(event_dialog_info_line(a), "TYPE start · DISTANCE -10.000 m · SLOPE —");

    // Applied as shown, the event stays where it is; typed positions are from the start.
    a.event_dialog.target = 1;
    apply_event_dialog(a);
    EXPECT_EQ(a.traces[0].trace.events[1].sample_index, 40u);
    struct Case {
        double position_m;
        std::uint64_t index;
    };
    // Typed metres become zero + position / spacing, held at 0 from below: -5 m gives 20 - 10 =
    // 10, 25 m gives 20 + 50 = 70, and -30 m gives 20 - 60 = -40, which becomes 0.
    for (const Case& c : {Case{0.0, 20}, Case{-5.0, 10}, Case{-10.0, 0}, Case{-30.0, 0}, Case{25.0, 70}}) {
        // Applying an Add clears the selection and undo does not bring it back, so it is set again
        // each round. Without it the dialog would open at cursor A and not at 10 m.
        a.selected_event = 1;
        open_event_dialog(a, EventDialogMode::Add);
        EXPECT_EQ(a.event_dialog.position_m, 10.0);  // at the selected event
        a.event_dialog.position_m = c.position_m;
        a.event_dialog.comment = "added";
        apply_event_dialog(a);
        const auto& events = a.traces[0].trace.events;
        const auto added =
            std::find_if(events.begin(), events.end(), [](const TraceEvent& e) { return e.comment == "added"; });
        ASSERT_NE(added, events.end());
        EXPECT_EQ(added->sample_index, c.index) << c.position_m;
        // Takes the added event out again, so that the search by comment finds the one from the
        // current round.
        a.undo();
    }
}

// Metres cannot be turned into samples unless the spacing is finite and above 0. The dialog still
// opens and shows 0 m, but applying is refused, for Properties even when only the loss was
// changed: the 0 m shown is no real position and must not move the event.
TEST_F(EventDialogTest, OnATraceWithoutUsableSpacingPositionsAreRefusedAndEventsStay) {
    for (const double spacing : {0.0, -0.5, std::nan("")}) {
        TestApp fresh;
        Trace tr = four_events();
        tr.header.sample_spacing_m = spacing;
        fresh.app.add_trace(tr);
        // This has to be a copy, since a reference would follow the list and compare it with
        // itself.
        const std::vector<TraceEvent> before = fresh.app.traces[0].trace.events;
        fresh.app.view.cursor_a = 0.5;

        open_event_dialog(fresh.app, EventDialogMode::Add);
        EXPECT_EQ(fresh.app.event_dialog.position_m, 0.0) << spacing;
        apply_event_dialog(fresh.app);
        EXPECT_EQ(fresh.app.status, "Event update failed: sample spacing is not a finite number above 0") << spacing;

        fresh.app.selected_event = 2;
        open_event_dialog(fresh.app, EventDialogMode::Properties);
        EXPECT_EQ(fresh.app.event_dialog.position_m, 0.0) << spacing;
        fresh.app.event_dialog.loss_db = 0.7;
        apply_event_dialog(fresh.app);
        EXPECT_EQ(fresh.app.status, "Event update failed: sample spacing is not a finite number above 0") << spacing;
        EXPECT_EQ(fresh.app.traces[0].trace.events, before) << spacing;
        EXPECT_TRUE(fresh.app.traces[0].document.undo.empty()) << spacing;
    }
}

// The sample is position / spacing, rounded and then held within 0 to 100. A position outside the
// trace, or one that is not a finite number, still adds an event at one of the ends: infinity goes
// to 100, while minus infinity and NaN go to 0.
TEST_F(EventDialogTest, AddPlacesTheEventAtTheRoundedSample) {
    struct Case {
        double spacing;
        double position_m;
        bool reflective;
        std::uint64_t index;
    };
    const Case cases[] = {
        {0.5, 20.25, false, 41},    // 40.5 rounds away from zero
        {0.5, 1e9, false, 100},     // beyond the end: the last sample
        {0.5, -3.0, true, 0},       // negative: sample 0
        {0.5, std::nan(""), false, 0},
        {0.5, -INFINITY, false, 0},
        {0.5, INFINITY, false, 100},
    };
    for (const Case& c : cases) {
        TestApp fresh;
        Trace tr = four_events();
        tr.header.sample_spacing_m = c.spacing;
        fresh.app.add_trace(tr);
        fresh.app.selected_event = 1;
        open_event_dialog(fresh.app, EventDialogMode::Add);
        fresh.app.event_dialog.position_m = c.position_m;
        fresh.app.event_dialog.reflective = c.reflective;
        fresh.app.event_dialog.reflectance_db = -61.0;
        fresh.app.event_dialog.comment = "new one";
        apply_event_dialog(fresh.app);
        EXPECT_EQ(fresh.app.status, "Event updated.") << c.position_m;
        EXPECT_FALSE(fresh.app.event_dialog.open);
        // The insert can shift the events behind it, so the old index might now name a different
        // event; the selection is cleared.
        EXPECT_EQ(fresh.app.selected_event, std::nullopt);
        const auto& events = fresh.app.traces[0].trace.events;
        ASSERT_EQ(events.size(), 5u);
        auto added = std::find_if(events.begin(), events.end(), [](const TraceEvent& e) { return e.comment == "new one"; });
        ASSERT_NE(added, events.end());
        EXPECT_EQ(added->sample_index, c.index) << c.position_m;
        EXPECT_EQ(added->number, 0u);
        EXPECT_EQ(added->kind, c.reflective ? EventKind::Reflective : EventKind::Splice);
        // The typed -61 counts only with the reflective flag on. With it off the event has no
        // reflectance at all, which is different from a value of 0.
        EXPECT_EQ(added->reflectance_db, c.reflective ? std::optional<double>(-61.0) : std::nullopt);
        EXPECT_EQ(added->loss_db, 0.1);
        EXPECT_FALSE(added->slope_db_km.has_value());
        // The comparison is strict, so events on the same sample count as sorted. The rows that
        // land on 0 and 100 need this, because the new event shares its sample with Start or End.
        EXPECT_TRUE(std::is_sorted(events.begin(), events.end(), [](const TraceEvent& a, const TraceEvent& b) {
            return a.sample_index < b.sample_index;
        }));
        EXPECT_EQ(fresh.app.traces[0].document.undo.back().label, "Add event");
        // The other events keep their numbers.
        EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const TraceEvent& e) { return e.number == 7; }), 1);
    }
}

// Every case types the same values, so the table shows which of them a mode uses. Properties takes
// loss, reflectance and comment, CorrectSplice only the loss, CorrectReflection only the
// reflectance: on event 1 the latter leaves the loss at 0.3 and not 0.9. The kind depends on the
// mode too: Properties leaves Start and End as they are, while CorrectReflection with the flag on
// turns even End into Reflective.
TEST_F(EventDialogTest, EditModesChangeKindAndReflectance) {
    struct Case {
        const char* what;
        EventDialogMode mode;
        std::size_t target;
        bool reflective;
        EventKind kind;
        std::optional<double> reflectance;
        double loss;
        const char* comment;
    };
    // Dialog values: position unchanged, loss 0.9, reflectance -45, comment "edited".
    const Case cases[] = {
        {"Properties off on a reflective event", EventDialogMode::Properties, 1, false, EventKind::Splice,
         std::nullopt, 0.9, "edited"},
        {"Properties on a splice", EventDialogMode::Properties, 2, true, EventKind::Reflective, -45.0, 0.9, "edited"},
        {"Properties on keeps End", EventDialogMode::Properties, 3, true, EventKind::End, -45.0, 0.9, "edited"},
        {"Properties off keeps Start", EventDialogMode::Properties, 0, false, EventKind::Start, std::nullopt, 0.9,
         "edited"},
        {"Correct splice keeps the reflectance", EventDialogMode::CorrectSplice, 1, false, EventKind::Splice, -52.5,
         0.9, "connector"},
        {"Correct reflection on turns End reflective", EventDialogMode::CorrectReflection, 3, true,
         EventKind::Reflective, -45.0, 0.5, ""},
        {"Correct reflection off", EventDialogMode::CorrectReflection, 1, false, EventKind::Splice, std::nullopt, 0.3,
         "connector"},
        {"Correct reflection off keeps End", EventDialogMode::CorrectReflection, 3, false, EventKind::End,
         std::nullopt, 0.5, ""},
    };
    for (const Case& c : cases) {
        TestApp fresh;
        fresh.app.add_trace(four_events());
        fresh.app.selected_event = c.target;
        open_event_dialog(fresh.app, c.mode);
        fresh.app.event_dialog.reflective = c.reflective;
        fresh.app.event_dialog.loss_db = 0.9;
        fresh.app.event_dialog.reflectance_db = -45.0;
        fresh.app.event_dialog.comment = "edited";
        // Read before applying. As the position is not touched, c.target still names the same
        // event afterwards.
        const std::uint64_t index = fresh.app.traces[0].trace.events[c.target].sample_index;
        apply_event_dialog(fresh.app);
        EXPECT_EQ(fresh.app.status, "Event updated.") << c.what;
        const TraceEvent& e = fresh.app.traces[0].trace.events[c.target];
        EXPECT_EQ(e.kind, c.kind) << c.what;
        EXPECT_EQ(e.reflectance_db, c.reflectance) << c.what;
        EXPECT_EQ(e.loss_db, c.loss) << c.what;
        EXPECT_EQ(e.comment, c.comment) << c.what;
        EXPECT_EQ(e.sample_index, index) << c.what;
        // One apply is one undo step, even when it changes loss, reflectance, kind and comment
        // together.
        EXPECT_EQ(fresh.app.traces[0].document.undo.size(), 1u) << c.what;
        EXPECT_EQ(fresh.app.traces[0].document.undo.back().label, event_edit_label(c.mode)) << c.what;
    }
}

// A move sorts the list again, which changes indexes: the connector goes from 1 to 2 and the
// splice from 2 to 1. An index remembered from before the apply would then name the other event.
TEST_F(EventDialogTest, PropertiesMovesAndResorts) {
    app().selected_event = 1;
    open_event_dialog(app(), EventDialogMode::Properties);
    app().event_dialog.position_m = 45.0;  // sample 90, after the splice at 60
    apply_event_dialog(app());
    ASSERT_EQ(app().status, "Event updated.");
    EXPECT_EQ(trace().events[1].sample_index, 60u);
    EXPECT_EQ(trace().events[2].sample_index, 90u);
    EXPECT_EQ(trace().events[2].comment, "connector");
    EXPECT_TRUE(app().is_modified(0));
    EXPECT_TRUE(app().traces[0].document.redo.empty());
}

// Properties with an empty target stops before it does anything, without a message and without
// closing. A target that is set but gone is handled differently: that reports a failure and closes
// the dialog.
TEST_F(EventDialogTest, PropertiesWithoutTargetDoesNothingAtAll) {
    app().selected_event = 1;
    open_event_dialog(app(), EventDialogMode::Properties);
    app().event_dialog.target.reset();
    app().status = "kept";
    const EditState before = edit_state(app(), 0);
    apply_event_dialog(app());
    EXPECT_EQ(edit_state(app(), 0), before);
    EXPECT_EQ(app().status, "kept");
    EXPECT_TRUE(app().event_dialog.open);
}

// The events, the selection and the typed text survive each failure, but whether the dialog stays
// open depends on the message. "Event no longer exists." closes it, while an error about an index
// leaves it open. The same target 4 therefore closes the dialog in Properties and keeps it open in
// CorrectReflection.
TEST_F(EventDialogTest, FailedApplyChangesNothing) {
    struct Case {
        const char* what;
        EventDialogMode mode;
        std::optional<std::size_t> target;
        bool empty_trace;
        const char* status;
        bool stays_open;
    };
    // The rows without samples have to stay last: they empty the fixture's trace, and nothing puts
    // the samples back for a row after them.
    const Case cases[] = {
        {"Properties, target gone", EventDialogMode::Properties, 4, false,
         "Event update failed: Event no longer exists.", false},
        {"Correct splice, no target", EventDialogMode::CorrectSplice, std::nullopt, false,
         "Event update failed: Event no longer exists.", false},
        {"Correct reflection, no target", EventDialogMode::CorrectReflection, std::nullopt, false,
         "Event update failed: Event no longer exists.", false},
        {"Correct splice, target gone", EventDialogMode::CorrectSplice, 6, false,
         "Event update failed: event index 6 is outside the event list (4 events)", true},
        {"Correct reflection, target gone", EventDialogMode::CorrectReflection, 4, false,
         "Event update failed: event index 4 is outside the event list (4 events)", true},
        {"Add on a trace without samples", EventDialogMode::Add, std::nullopt, true,
         "Event update failed: sample index 0 is outside the trace (0 samples)", true},
        {"Properties move on a trace without samples", EventDialogMode::Properties, 1, true,
         "Event update failed: sample index 0 is outside the trace (0 samples)", true},
    };
    for (const Case& c : cases) {
        if (c.empty_trace) app().traces[0].trace.samples = Samples();
        // Taken after the samples are removed, so that the removal itself does not count as a
        // change.
        const EditState before = edit_state(app(), 0);
        app().selected_event = 1;
        // Filled in by hand because open_event_dialog refuses an event that does not exist, and so
        // could not produce these states.
        app().event_dialog = EventDialog{};
        app().event_dialog.mode = c.mode;
        app().event_dialog.target = c.target;
        app().event_dialog.open = true;
        app().event_dialog.position_m = 5.0;  // sample 10: a move for event 1 at 40
        app().event_dialog.loss_db = 2.0;
        app().event_dialog.comment = "must not stick";
        apply_event_dialog(app());
        EXPECT_EQ(app().status, c.status) << c.what;
        EXPECT_EQ(app().event_dialog.open, c.stays_open) << c.what;
        EXPECT_EQ(app().event_dialog.comment, "must not stick") << c.what;
        EXPECT_TRUE(edit_state(app(), 0) == before) << c.what;
        EXPECT_EQ(app().selected_event, std::optional<std::size_t>(1)) << c.what;
    }
}

TEST_F(EventDialogTest, ValuesThatAreNotNumbersReachTheEventAndTheFileStaysReadable) {
    // The dialog checks none of loss and reflectance: they reach the event as typed;
    // the SOR writer turns what is not finite into 0, so the saved file opens.
    const fs::path dir = test::temp_dir("event-nan");
    struct Case {
        EventDialogMode mode;
        bool sets_loss, sets_reflectance;
    } cases[] = {{EventDialogMode::Add, true, true},
                 {EventDialogMode::Properties, true, true},
                 {EventDialogMode::CorrectSplice, true, false},
                 {EventDialogMode::CorrectReflection, false, true}};
    for (const Case& c : cases) {
        // Each value goes through each mode in a fresh app, since a value left by one round would
        // hide whether the next one wrote its own.
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
            TestApp fresh;
            fresh.app.add_trace(four_events());
            fresh.app.selected_event = 1;
            open_event_dialog(fresh.app, c.mode);
            fresh.app.event_dialog.loss_db = bad;
            fresh.app.event_dialog.reflectance_db = bad;
            fresh.app.event_dialog.reflective = true;
            // Any other position would move the event or place the added one elsewhere, and the
            // fixed indexes used below would no longer find it.
            fresh.app.event_dialog.position_m = 40 * 0.5;  // where event 1 stands
            apply_event_dialog(fresh.app);
            ASSERT_EQ(fresh.app.status, "Event updated.") << event_edit_label(c.mode) << " " << bad;
            const auto& events = fresh.app.traces[0].trace.events;
            // An added event stands after the one already at its sample (stable sort).
            const TraceEvent& e = events[c.mode == EventDialogMode::Add ? 2 : 1];
            ASSERT_EQ(e.sample_index, 40u);
            // NaN is not equal to itself, so == alone would fail for an event that holds the right
            // value. The infinities compare as usual.
            const auto same = [](double got, double want) { return std::isnan(want) ? std::isnan(got) : got == want; };
            if (c.sets_loss) {
                EXPECT_TRUE(same(e.loss_db, bad)) << event_edit_label(c.mode);
            }
            if (c.sets_reflectance) {
                ASSERT_TRUE(e.reflectance_db.has_value());
                EXPECT_TRUE(same(*e.reflectance_db, bad)) << event_edit_label(c.mode);
            }

            const std::string file = (dir / "nan.sor").string();
            ASSERT_TRUE(fresh.app.save_trace_sor(0, file)) << event_edit_label(c.mode);
            auto reopened = open_trace(file);
            ASSERT_TRUE(reopened.has_value()) << reopened.error();
            // Goes through all events of the file, not only the edited one. A reflectance may be
            // absent, so it is checked only where there is one.
            for (const TraceEvent& r : reopened->events) {
                EXPECT_TRUE(std::isfinite(r.loss_db)) << event_edit_label(c.mode) << " " << bad;
                if (r.reflectance_db) {
                    EXPECT_TRUE(std::isfinite(*r.reflectance_db)) << event_edit_label(c.mode) << " " << bad;
                }
            }
        }
    }
}

// After the delete, index 1 means the splice, which is why the selection is cleared and not kept.
// Undo brings the event back in its old place but leaves the selection empty.
TEST_F(EventDialogTest, DeleteAndUndo) {
    app().selected_event = 1;
    handle_command(app(), Command::DeleteEvent);
    EXPECT_EQ(app().status, "Event deleted.");
    ASSERT_EQ(trace().events.size(), 3u);
    EXPECT_EQ(trace().events[1].number, 8u);  // later events move up, not renumbered
    EXPECT_EQ(app().selected_event, std::nullopt);
    EXPECT_EQ(app().traces[0].document.undo.back().label, "Delete event");

    handle_command(app(), Command::Undo);
    EXPECT_EQ(app().status, "Undid: Delete event");
    ASSERT_EQ(trace().events.size(), 4u);
    EXPECT_EQ(trace().events[1].comment, "connector");
    EXPECT_EQ(app().selected_event, std::nullopt);
}

// The refusals differ in what they report: no event selected gives a request to select one, and a
// stale index gives an error with the index and the list size while the selection stays as it was.
TEST_F(EventDialogTest, DeleteRefusals) {
    app().selected_event.reset();
    delete_selected_event(app());
    EXPECT_EQ(app().status, "Select an event in the table first.");

    app().selected_event = 9;
    // The loop at the end compares with this state as well, so nothing in this test may change the
    // trace.
    const EditState before = edit_state(app(), 0);
    delete_selected_event(app());
    EXPECT_EQ(app().status, "Delete failed: event index 9 is outside the event list (4 events)");
    EXPECT_TRUE(edit_state(app(), 0) == before);
    EXPECT_EQ(app().selected_event, std::optional<std::size_t>(9));

    // No selected trace, or a selection past the end of the list: nothing at all,
    // not even the request to select an event.
    for (std::optional<std::size_t> selection : {std::optional<std::size_t>(), std::optional<std::size_t>(1)}) {
        for (std::optional<std::size_t> event : {std::optional<std::size_t>(), std::optional<std::size_t>(0)}) {
            app().selected = selection;
            app().selected_event = event;
            app().status = "kept";
            delete_selected_event(app());
            EXPECT_EQ(app().status, "kept");
            EXPECT_TRUE(edit_state(app(), 0) == before);
        }
    }
}

// SetEndOfFiber adds an End event if there is none and otherwise moves the existing one, so the
// second call still leaves two events. The cursor is a fraction of the whole trace and not of the
// visible part: 0.8 × 1000 = 800 although the view starts at 0.5.
TEST_F(EventDialogTest, FiberEdgesFollowCursorA) {
    TestApp fresh;
    Trace tr = sample_trace(1001, 1.0);
    tr.events.pop_back();  // no End event yet
    fresh.app.add_trace(tr);
    fresh.app.selected_event = 0;
    fresh.app.view.cursor_a = 0.8;
    fresh.app.view.x0 = 0.5;
    const ViewWindow view = fresh.app.view;
    handle_command(fresh.app, Command::SetEndOfFiber);
    EXPECT_EQ(fresh.app.status, "End of fiber updated.");
    ASSERT_EQ(fresh.app.traces[0].trace.events.size(), 2u);
    EXPECT_EQ(fresh.app.traces[0].trace.events[1].kind, EventKind::End);
    EXPECT_EQ(fresh.app.traces[0].trace.events[1].sample_index, 800u);
    EXPECT_EQ(fresh.app.traces[0].document.undo.back().label, "Set end of fiber");

    fresh.app.view.cursor_a = 0.9;
    handle_command(fresh.app, Command::SetEndOfFiber);  // moves the one there is
    ASSERT_EQ(fresh.app.traces[0].trace.events.size(), 2u);
    EXPECT_EQ(fresh.app.traces[0].trace.events[1].sample_index, 900u);

    // Start already exists at sample 0 and moves to 0.3 × 1000 = 300. It stays ahead of End at
    // 900, so the selected index 0 still names it.
    fresh.app.view.cursor_a = 0.3;
    handle_command(fresh.app, Command::SetBeginOfFiber);
    EXPECT_EQ(fresh.app.status, "Begin of fiber updated.");
    EXPECT_EQ(fresh.app.traces[0].trace.events[0].kind, EventKind::Start);
    EXPECT_EQ(fresh.app.traces[0].trace.events[0].sample_index, 300u);
    EXPECT_EQ(fresh.app.traces[0].document.undo.back().label, "Set begin of fiber");
    EXPECT_EQ(fresh.app.selected_event, std::optional<std::size_t>(0));
    EXPECT_EQ(fresh.app.view.x0, view.x0);  // the view stays
    EXPECT_EQ(fresh.app.view.x1, view.x1);
}

// With no samples, cursor A comes out as index 0, and even that is outside the trace, so the edge
// is refused and the event list stays as it was.
TEST_F(EventDialogTest, FiberEdgeOnATraceWithoutSamples) {
    app().traces[0].trace.samples = Samples();
    const EditState before = edit_state(app(), 0);
    set_fiber_edge(app(), false);
    EXPECT_EQ(app().status, "Failed: sample index 0 is outside the trace (0 samples)");
    EXPECT_TRUE(edit_state(app(), 0) == before);
}

}  // namespace
}  // namespace rv
