// Undo and redo through the application's real edits: each brings back exactly
// the trace before (or after) the edit, the view is reset only when the sample
// count or spacing changed, and the event edits leave the sample buffer shared
// between the trace and its snapshots.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "src/app/commands.h"
#include "src/app/event_dialog.h"
#include "src/app/trace_edits.h"
#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"

namespace rv {
namespace {

using app_test::add_opened;
using app_test::sample_trace;
using app_test::TestApp;

// 201 samples at 0.5 m, attenuation 0.2 dB/km; Start at 0, a reflective event at
// 40, a splice at 60 and End at 200.
Trace route() {
    Trace tr = sample_trace(201, 0.5);
    tr.header.attenuation_db_km = 0.2;
    TraceEvent refl;
    refl.kind = EventKind::Reflective;
    refl.sample_index = 40;
    refl.reflectance_db = -50.0;
    refl.loss_db = 0.3;
    TraceEvent splice;
    splice.kind = EventKind::Splice;
    splice.sample_index = 60;
    splice.loss_db = 0.1;
    // Inserting after the first event keeps the list ordered by sample index: 0, 40, 60, 200. The
    // reflective event is therefore events[1] and the splice events[2], the indices the edits
    // below select.
    tr.events.insert(tr.events.begin() + 1, {refl, splice});
    return tr;
}

// A zoomed view with moved cursors, so that a reset shows.
ViewWindow zoomed() {
    // Each value must differ from a default ViewWindow, or a reset view could not be told from a
    // kept one.
    ViewWindow v;
    v.x0 = 0.25;
    v.x1 = 0.5;
    v.cursor_a = 0.35;
    v.cursor_b = 0.45;
    return v;
}

// Drives one event edit the way the dialog does, with event 1 (the reflective one at sample 40)
// selected. The values callback runs between opening and applying, so it overrides only the fields
// it names and the rest stay as opening left them.
void event_dialog_edit(ViewerApp& app, EventDialogMode mode, const std::function<void(EventDialog&)>& values) {
    app.selected_event = 1;
    open_event_dialog(app, mode);
    values(app.event_dialog);
    apply_event_dialog(app);
}

TEST(UndoThroughEdits, UndoAndRedoBringBackExactlyTheTraceBeforeAndAfter) {
    struct Case {
        // Must equal the label stored in the undo entry; it is also the text expected after
        // "Undid: " and "Redid: " in the status.
        const char* label;
        std::function<void(ViewerApp&)> edit;
        bool view_reset;     // the sample count or spacing changes
        bool shares_samples; // the edit leaves the samples alone
    };
    const Case cases[] = {
        {"Add event", [](ViewerApp& a) { event_dialog_edit(a, EventDialogMode::Add, [](EventDialog& d) { d.position_m = 30.0; }); },
         false, true},
        {"Edit event",
         [](ViewerApp& a) {
             event_dialog_edit(a, EventDialogMode::Properties, [](EventDialog& d) {
                 // At 0.5 m per sample 45 m is sample 90, so the event moves from before the
                 // splice at 60 to beyond it, and undo has to restore the order of events as well
                 // as the fields.
                 d.position_m = 45.0;
                 d.reflective = false;
                 d.comment = "moved";
             });
         },
         false, true},
        {"Correct splice", [](ViewerApp& a) { event_dialog_edit(a, EventDialogMode::CorrectSplice, [](EventDialog& d) { d.loss_db = 0.7; }); },
         false, true},
        {"Correct reflection",
         [](ViewerApp& a) { event_dialog_edit(a, EventDialogMode::CorrectReflection, [](EventDialog& d) { d.reflectance_db = -33.0; }); },
         false, true},
        {"Delete event",
         [](ViewerApp& a) {
             // Event 2 is the splice, an inner event between the reflective one and End.
             a.selected_event = 2;
             delete_selected_event(a);
         },
         false, true},
        {"Set begin of fiber", [](ViewerApp& a) { set_fiber_edge(a, true); }, false, true},
        {"Set end of fiber", [](ViewerApp& a) { set_fiber_edge(a, false); }, false, true},
        {"Change attenuation",
         [](ViewerApp& a) {
             // The new value must differ from the route's 0.2 dB/km, since an edit that changes
             // nothing would fail the check on the trace after it.
             a.attenuation_input = 0.35;
             apply_change_attenuation(a);
         },
         false, false},
        {"Trim trace",
         [](ViewerApp& a) {
             // The route spans 200 intervals of 0.5 m, that is 100 m, so keeping 10 to 60 m drops
             // samples at both ends and the count changes.
             a.trim_start_m = 10.0;
             a.trim_end_m = 60.0;
             apply_trim(a);
         },
         true, false},
        {"Noise reduction",
         [](ViewerApp& a) {
             a.noise_window_percent = 10.0;
             apply_noise_reduction(a);
         },
         false, false},
        {"Double resolution", [](ViewerApp& a) { handle_command(a, Command::DoubleResolution); }, true, false},
        {"Change parameters",
         [](ViewerApp& a) {
             // Starting from the trace's own header means only the spacing changes, from 0.5 to
             // 0.8 m. This is the one case that resets the view and still shares the samples: the
             // distance scale moves but the sample values do not.
             a.params_edit = a.traces[0].trace.header;
             a.params_edit.sample_spacing_m = 0.8;
             apply_change_params(a);
         },
         true, true},
    };
    for (const Case& c : cases) {
        // A fresh application for each case keeps the undo list empty beforehand, so exactly one
        // entry is expected after the edit.
        TestApp t;
        ViewerApp& app = t.app;
        Trace tr = route();
        tr.path = "/data/route.sor";
        add_opened(app, tr, DocumentOrigin::Own);
        app.view = zoomed();
        app.view.cursor_a = 0.5;  // the fibre edges go to sample 100
        const Trace before = app.traces[0].trace;

        c.edit(app);
        // Stops here because the next line calls back() on the list; the status is printed to show
        // what the application reported when the entry is absent.
        ASSERT_EQ(app.traces[0].document.undo.size(), 1u) << c.label << ": " << app.status;
        EXPECT_EQ(app.traces[0].document.undo.back().label, c.label);
        const Trace after = app.traces[0].trace;
        // Without a real change, the comparisons after undo and redo would pass even if neither
        // did anything.
        ASSERT_FALSE(after == before) << c.label;
        EXPECT_EQ(app.traces[0].document.undo.back().trace.samples.shares_buffer_with(after.samples), c.shares_samples)
            << c.label;

        // The edit itself may have changed the view, so it is zoomed again to observe the effect
        // of undo alone; the same is done before redo.
        app.view = zoomed();
        handle_command(app, Command::Undo);
        EXPECT_EQ(app.status, std::string("Undid: ") + c.label);
        EXPECT_TRUE(app.traces[0].trace == before) << c.label;
        EXPECT_FALSE(app.is_modified(0)) << c.label;
        EXPECT_EQ(app.view, c.view_reset ? ViewWindow{} : zoomed()) << c.label;

        app.view = zoomed();
        handle_command(app, Command::Redo);
        EXPECT_EQ(app.status, std::string("Redid: ") + c.label);
        EXPECT_TRUE(app.traces[0].trace == after) << c.label;
        EXPECT_TRUE(app.is_modified(0)) << c.label;
        EXPECT_EQ(app.view, c.view_reset ? ViewWindow{} : zoomed()) << c.label;
        // Redo puts the entry back on the undo list and takes it off the redo list, so the
        // application ends as it was right after the edit.
        EXPECT_EQ(app.traces[0].document.undo.size(), 1u) << c.label;
        EXPECT_TRUE(app.traces[0].document.redo.empty()) << c.label;
    }
}

TEST(UndoThroughEdits, FiftyOneEventEditsKeepOneSampleBuffer) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, route(), DocumentOrigin::Own);
    for (int k = 0; k < 51; ++k) {
        // The loss differs each time: 0.0 for the first edit, then 0.01, up to 0.50 for the last.
        event_dialog_edit(app, EventDialogMode::CorrectSplice, [k](EventDialog& d) { d.loss_db = 0.01 * k; });
        ASSERT_EQ(app.status, "Event updated.");
    }
    // There were 51 edits but the list stops at the limit, so the entry holding the untouched
    // route, with loss 0.3 at event 1, has been dropped.
    ASSERT_EQ(app.traces[0].document.undo.size(), UNDO_LIMIT);
    for (const UndoEntry& e : app.traces[0].document.undo) {
        EXPECT_TRUE(e.trace.samples.shares_buffer_with(app.traces[0].trace.samples));
    }
    // The oldest entry kept is the state after the first edit.
    EXPECT_DOUBLE_EQ(app.traces[0].document.undo.front().trace.events[1].loss_db, 0.0);
    // Event 1 began as Reflective, so finding Splice here confirms that the entry was taken after
    // the first correction, which changes the kind as well as the loss.
    EXPECT_EQ(app.traces[0].document.undo.front().trace.events[1].kind, EventKind::Splice);
}

}  // namespace
}  // namespace rv
