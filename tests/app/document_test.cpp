/*
 * The tests drive undo, redo, snapshot restore, modified marks and trace adding on a ViewerApp
 * that a fresh TestApp holds for each case. Where a test spells out an edit, it takes a snapshot
 * with begin_undo, changes the trace in place, then moves the snapshot into commit_undo; without
 * that last call nothing may change. Undo and redo then exchange whole trace states between the
 * live trace and the two stacks of its document. Each state carries a revision, and the modified
 * mark follows from that rather than from how many undos ran.
 */
#include <cstdint>
#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"

namespace rv {
namespace {

using app_test::add_opened;
using app_test::edit_event_loss;
using app_test::sample_trace;
using app_test::TestApp;

// Indexes without checks, so trace i must exist and hold at least one event. It reads through the
// app on each call and therefore sees the trace as the latest undo or redo left it.
double first_loss(const ViewerApp& app, std::size_t i) { return app.traces[i].trace.events[0].loss_db; }

// The edits are labelled "Edit 0" to "Edit 50". The 51st commit pushes "Edit 0" off the front, so
// the state from before that edit can no longer be reached. That is why the trace still counts as
// modified after all 50 remaining undos.
TEST(UndoTest, FiftyOneEditsKeepFiftyAndUndoingAllStaysModified) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    ASSERT_FALSE(app.is_modified(0));
    for (int k = 0; k < 51; ++k) ASSERT_TRUE(edit_event_loss(app, 0, fmt::format("Edit {}", k)));
    EXPECT_EQ(app.traces[0].document.undo.size(), UNDO_LIMIT);
    EXPECT_EQ(app.traces[0].document.undo.front().label, "Edit 1");  // the oldest was dropped

    // The last of these undos takes the entry "Edit 1", whose snapshot was made after "Edit 0" had
    // already changed the loss to 0.1.
    for (int k = 0; k < 50; ++k) app.undo();
    EXPECT_EQ(app.status, "Undid: Edit 1");
    EXPECT_NEAR(first_loss(app, 0), 0.1, 1e-9);  // the state after the first edit
    EXPECT_TRUE(app.is_modified(0));
    EXPECT_TRUE(app.traces[0].trace.modified);
    // One undo more than there are entries must report it and leave the 50 redo entries alone.
    app.undo();
    EXPECT_EQ(app.status, "Nothing to undo.");
    EXPECT_EQ(app.traces[0].document.redo.size(), 50u);
}

// The mark must go both ways: undo returns to the revision that was opened and clears it, redo
// leaves that revision and sets it again. is_modified and the trace's own modified field are both
// checked because they must agree.
TEST(UndoTest, UndoBackToSavedContentClearsModifiedAndRedoSetsIt) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    edit_event_loss(app, 0, "Delete event");
    EXPECT_TRUE(app.is_modified(0));
    EXPECT_TRUE(app.traces[0].trace.modified);
    app.undo();
    EXPECT_FALSE(app.is_modified(0));
    EXPECT_FALSE(app.traces[0].trace.modified);
    EXPECT_EQ(app.status, "Undid: Delete event");
    app.redo();
    EXPECT_TRUE(app.is_modified(0));
    EXPECT_EQ(app.status, "Redid: Delete event");
    EXPECT_NEAR(first_loss(app, 0), 0.1, 1e-9);
    app.redo();
    EXPECT_EQ(app.status, "Nothing to redo.");
}

// Two edits and one undo leave one entry on each stack. The third edit starts a new branch, so the
// redo entry goes and undo grows from 1 to 2.
TEST(UndoTest, NewEditAfterUndoEmptiesRedo) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Foreign);
    edit_event_loss(app, 0);
    edit_event_loss(app, 0);
    app.undo();
    ASSERT_EQ(app.traces[0].document.redo.size(), 1u);
    edit_event_loss(app, 0);
    EXPECT_TRUE(app.traces[0].document.redo.empty());
    EXPECT_EQ(app.traces[0].document.undo.size(), 2u);
}

// Each undo takes an entry off one stack before the other gains it, so edits and undos alone do
// not bring redo to a full undo stack. The test has to fill the stack by hand to reach that case.
TEST(UndoTest, RedoPushOntoFullUndoDropsOldest) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    for (int k = 0; k < 50; ++k) edit_event_loss(app, 0, fmt::format("E{}", k));
    app.undo();  // 49 left, one redo
    edit_event_loss(app, 0, "X");  // 50 again, redo emptied
    ASSERT_EQ(app.traces[0].document.undo.size(), 50u);
    app.undo();
    // Doubling the oldest entry at the front leaves the newest end as it was. The redo of "X" then
    // makes 51 entries, and one has to go to get back to 50.
    app.traces[0].document.undo.push_front(app.traces[0].document.undo.front());  // fill back to 50
    ASSERT_EQ(app.traces[0].document.undo.size(), 50u);
    app.redo();
    EXPECT_EQ(app.traces[0].document.undo.size(), 50u);
    EXPECT_EQ(app.status, "Redid: X");
}

// A trace from add_trace has no saved state to return to, so reaching its starting content again
// does not clear the mark, unlike with an opened one.
TEST(UndoTest, NewTraceStaysModifiedAfterUndoingEverything) {
    TestApp t;
    ViewerApp& app = t.app;
    const std::size_t i = app.add_trace(sample_trace());
    EXPECT_TRUE(app.traces[i].trace.modified);
    edit_event_loss(app, i);
    app.undo();
    EXPECT_TRUE(app.is_modified(i));
    EXPECT_TRUE(app.traces[i].trace.modified);
}

TEST(UndoTest, FailedEditChangesNothing) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    // This edit and its undo put one entry on the redo stack. A begin_undo that emptied redo too
    // early, before the commit, would show up in the size comparison below.
    edit_event_loss(app, 0);
    app.undo();
    const Document before = app.traces[0].document;
    const Trace trace_before = app.traces[0].trace;
    {
        auto snapshot = app.begin_undo(0, "Trim");
        ASSERT_TRUE(snapshot.has_value());
        // The edit fails before changing anything; the snapshot is dropped.
    }
    EXPECT_EQ(app.traces[0].document.undo.size(), before.undo.size());
    EXPECT_EQ(app.traces[0].document.redo.size(), before.redo.size());
    EXPECT_EQ(app.traces[0].document.revision, before.revision);
    EXPECT_EQ(app.traces[0].trace, trace_before);
    EXPECT_FALSE(app.is_modified(0));
}

// Each index is exactly one past the last trace: 0 in an empty list, 1 with one trace, and 0 again
// once that trace is closed.
TEST(UndoTest, BeginUndoRefusesIndicesWithoutTrace) {
    TestApp t;
    ViewerApp& app = t.app;
    EXPECT_FALSE(app.begin_undo(0, "x").has_value());
    app.add_trace(sample_trace());
    EXPECT_FALSE(app.begin_undo(1, "x").has_value());
    app.close_trace(0);
    EXPECT_FALSE(app.begin_undo(0, "x").has_value());
}

TEST(UndoTest, UndoWithoutSelectionReportsAndChangesNothing) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    edit_event_loss(app, 0);
    // Undo and redo take no index and work on the selected trace, so clearing the selection leaves
    // them without a target although trace 0 has an entry.
    app.selected.reset();
    app.undo();
    EXPECT_EQ(app.status, "Nothing to undo.");
    EXPECT_EQ(app.traces[0].document.undo.size(), 1u);
    app.redo();
    EXPECT_EQ(app.status, "Nothing to redo.");
    app.selected = 7;  // past the end counts as none
    app.undo();
    EXPECT_EQ(app.status, "Nothing to undo.");
}

// An undo entry holds the whole trace, not just its events, so undoing past a save also brings
// back where the trace came from.
TEST(UndoTest, UndoBringsBackPathFormatAndFileBytes) {
    TestApp t;
    ViewerApp& app = t.app;
    Trace tr = sample_trace();
    tr.path = "/data/vendor.trc";
    tr.format = "trc";
    tr.file_bytes = std::make_shared<const Bytes>(Bytes{1, 2, 3});
    add_opened(app, tr, DocumentOrigin::Foreign);
    edit_event_loss(app, 0);
    // What a successful Save as does to the trace.
    app.traces[0].trace.path = "/data/vendor-edited.sor";
    app.traces[0].trace.format = "sor";
    // This gives up only the trace's own reference. The bytes live on through the shared pointer
    // in the undo entry, which lets undo restore them.
    app.traces[0].trace.file_bytes.reset();
    app.undo();
    EXPECT_EQ(app.traces[0].trace.path, "/data/vendor.trc");
    EXPECT_EQ(app.traces[0].trace.format, "trc");
    ASSERT_TRUE(app.traces[0].trace.file_bytes);
    EXPECT_EQ(*app.traces[0].trace.file_bytes, (Bytes{1, 2, 3}));
}

TEST(UndoTest, RestoreResetsViewOnlyWhenCountOrSpacingChanges) {
    // The spacing is compared with a tolerance: a difference of 1e-10 keeps the view, while 1e-6
    // resets it. A single sample fewer is enough for a reset.
    struct Case {
        std::size_t n;
        double spacing;
        bool reset;
    } cases[] = {{100, 0.5, false}, {100, 0.5 + 1e-10, false}, {99, 0.5, true}, {100, 0.5 + 1e-6, true}};
    for (const Case& c : cases) {
        TestApp t;
        ViewerApp& app = t.app;
        add_opened(app, sample_trace(100, 0.5), DocumentOrigin::Own);
        app.view.x0 = 0.25;
        app.view.x1 = 0.5;
        app.view.cursor_a = 0.4;
        app.selected_event = 1;
        app.restore_snapshot(0, sample_trace(c.n, c.spacing), 9);
        // The left side is true only if all three values went back to 0, 1 and 0.3. The values set
        // above differ from each of these, so a kept view gives false.
        EXPECT_EQ(app.view.x0 == 0.0 && app.view.x1 == 1.0 && app.view.cursor_a == 0.3, c.reset) << c.n;
        EXPECT_EQ(app.traces[0].document.revision, 9u);
        EXPECT_EQ(app.selected_event, std::optional<std::size_t>(1));
        EXPECT_TRUE(app.is_modified(0));
    }
}

// The sample trace has two events, so dropping one leaves index 1 just past the end.
TEST(UndoTest, RestoreClearsSelectedEventBeyondTheEvents) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    app.selected_event = 1;
    Trace fewer = sample_trace();
    fewer.events.pop_back();
    app.restore_snapshot(0, fewer, 1);
    EXPECT_FALSE(app.selected_event.has_value());
    EXPECT_EQ(app.traces[0].trace.list_index, 0u);
    // Index 0 is still a valid event of the remaining trace, yet the selection is expected to be
    // cleared even by a restore that finds no trace.
    app.selected_event = 0;
    app.restore_snapshot(5, sample_trace(), 1);  // past the end: dropped
    EXPECT_EQ(app.traces.size(), 1u);
    EXPECT_FALSE(app.selected_event.has_value());
}

TEST(UndoTest, RevisionCounterSkipsZeroAfterWrapping) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    // The next increment wraps the unsigned counter to 0. That value is skipped, so the edit gets
    // revision 1 and the one after it 2.
    app.traces[0].document.revision_counter = std::numeric_limits<std::uint64_t>::max();
    edit_event_loss(app, 0);
    EXPECT_EQ(app.traces[0].document.revision, 1u);
    EXPECT_EQ(app.traces[0].document.revision_counter, 1u);
    // Revision 1 is the saved one: the bookkeeping cannot tell, which is the
    // documented price of a counter that wraps after 2^64 edits.
    edit_event_loss(app, 0);
    EXPECT_EQ(app.traces[0].document.revision, 2u);
}

// Edits of event losses leave the samples untouched, so five undo entries and the live trace can
// all share one buffer of 1000 samples. Undo must keep the sharing for the entry it moves to redo
// as well.
TEST(UndoTest, SnapshotSharesSamplesWithTheTraceUntilSamplesChange) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(1000), DocumentOrigin::Own);
    for (int k = 0; k < 5; ++k) edit_event_loss(app, 0);
    for (const UndoEntry& e : app.traces[0].document.undo) {
        EXPECT_TRUE(e.trace.samples.shares_buffer_with(app.traces[0].trace.samples));
    }
    app.undo();
    EXPECT_TRUE(app.traces[0].document.redo.back().trace.samples.shares_buffer_with(app.traces[0].trace.samples));

    // An edit of the samples unshares: the snapshot keeps the old levels.
    auto snap = app.begin_undo(0, "Noise reduction");
    ASSERT_TRUE(snap);
    // The buffer is also held by the snapshot and by older entries, so mut() has to detach the
    // live trace before the write. Otherwise the 5.0 would appear in the history too, and undo
    // could not bring back -10.0.
    app.traces[0].trace.samples.mut()[0] = 5.0;
    app.commit_undo(0, std::move(*snap));
    EXPECT_FALSE(app.traces[0].document.undo.back().trace.samples.shares_buffer_with(app.traces[0].trace.samples));
    EXPECT_EQ(app.traces[0].document.undo.back().trace.samples[0], -10.0);
    app.undo();
    EXPECT_EQ(app.traces[0].trace.samples[0], -10.0);
}

// A snapshot whose trace was closed before the commit is dropped: no other
// trace's stacks, revision or modified state change.
TEST(UndoTest, CommitForAClosedTraceChangesNothing) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    auto snap = app.begin_undo(1, "x");
    ASSERT_TRUE(snap);
    app.close_trace(1);
    app.commit_undo(1, std::move(*snap));
    ASSERT_EQ(app.traces.size(), 1u);
    EXPECT_TRUE(app.traces[0].document.undo.empty());
    EXPECT_EQ(app.traces[0].document.revision, 1u);
    EXPECT_FALSE(app.traces[0].trace.modified);
    EXPECT_FALSE(app.any_modified());
}

// Trace 1 is modified because it was added as new, trace 3 because it was edited; the opened
// traces 0 and 2 are passed over.
TEST(ModifiedTest, NextModifiedTraceWalksInListOrder) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    app.add_trace(sample_trace());
    add_opened(app, sample_trace(), DocumentOrigin::Foreign);
    add_opened(app, sample_trace(), DocumentOrigin::Foreign);
    edit_event_loss(app, 3);
    EXPECT_EQ(modified_traces(app), (std::vector<std::size_t>{1, 3}));
    EXPECT_TRUE(app.any_modified());
    std::size_t pos = 0;
    EXPECT_EQ(next_modified_trace(app, pos), std::optional<std::size_t>(1));
    // The position is left one past the trace found, so the next call goes on at 2 and does not
    // return trace 1 again.
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(next_modified_trace(app, pos), std::optional<std::size_t>(3));
    EXPECT_EQ(next_modified_trace(app, pos), std::nullopt);
    EXPECT_FALSE(TestApp().app.any_modified());
}

TEST(AddTraceTest, AppendsNewDocumentSelectsAndClearsMultiSelection) {
    TestApp t;
    ViewerApp& app = t.app;
    add_opened(app, sample_trace(), DocumentOrigin::Own);
    app.multi_selection = {0};
    app.status = "keep";
    app.view.x0 = 0.5;
    Trace tr = sample_trace();
    // Both values are wrong on purpose: add_trace must replace 42 with the real position 1 and set
    // the modified mark whatever the caller passed.
    tr.list_index = 42;
    tr.modified = false;
    EXPECT_EQ(app.add_trace(tr), 1u);
    EXPECT_EQ(app.selected, std::optional<std::size_t>(1));
    EXPECT_EQ(app.traces[1].trace.list_index, 1u);
    EXPECT_TRUE(app.traces[1].trace.modified);
    EXPECT_EQ(app.traces.size(), 2u);
    EXPECT_EQ(app.traces[1].document.origin, DocumentOrigin::New);
    EXPECT_EQ(app.traces[1].document.revision, 1u);
    EXPECT_TRUE(app.multi_selection.empty());
    EXPECT_EQ(app.status, "keep");  // left to the caller
    EXPECT_EQ(app.view.x0, 0.5);
}

}  // namespace
}  // namespace rv
