/*
 * Tests closing traces at two levels. The CloseTraceTest cases call the closing methods directly
 * and check how selection, documents and indices are repaired. The CloseFlowTest cases go through
 * the request methods, which close at once when nothing is unsaved and otherwise set close_prompt,
 * to be answered with Save, Discard or Cancel. Each TestApp brings its own doubles, so dialog
 * replies, settings writes and window closes can be set up or counted without a real window.
 */
#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using app_test::add_opened;
using app_test::edit_event_loss;
using app_test::sample_trace;
using app_test::TestApp;

// n unmodified opened traces, each told apart by its fibre ID "T<k>".
void open_n(ViewerApp& app, std::size_t n) {
    // The IDs follow the opening order, so after a close they show which trace now stands at an
    // index.
    for (std::size_t k = 0; k < n; ++k) {
        Trace tr = sample_trace();
        tr.header.fiber_id = fmt::format("T{}", k);
        add_opened(app, tr, DocumentOrigin::Own);
    }
}

TEST(CloseTraceTest, SelectionIsRepaired) {
    struct Case {
        std::size_t n;
        std::optional<std::size_t> selected;
        std::size_t close;
        std::optional<std::size_t> expected;
    } cases[] = {
        {1, 0, 0, std::nullopt},  // the only trace: empty list, no selection
        {3, 2, 2, 1},             // the selected last one: the new last one
        {3, 1, 1, 1},             // the selected middle one: the one that moved up
        {3, 0, 0, 0},
        {3, 2, 0, 1},             // before the selected one: same trace, one earlier
        {3, 0, 2, 0},             // after the selected one: unchanged
        {3, std::nullopt, 1, 0},  // none selected: the first
        {1, std::nullopt, 0, std::nullopt},
    };
    // A new app for each case keeps one case's selection and status out of the next.
    for (const Case& c : cases) {
        TestApp t;
        open_n(t.app, c.n);
        t.app.selected = c.selected;
        // The ID is noted only when the selected trace survives the close. For {3, 2, 0, 1} that
        // is T2, which moves from index 2 to 1; when the selected trace is the closed one, the
        // string stays empty and the identity check is skipped.
        const std::string kept = c.expected && c.selected && *c.selected != c.close
                                     ? t.app.traces[*c.selected].header.fiber_id
                                     : "";
        t.app.close_trace(c.close);
        EXPECT_EQ(t.app.selected, c.expected) << c.n << " " << c.close;
        EXPECT_EQ(t.app.traces.size(), c.n - 1);
        EXPECT_EQ(t.app.documents.size(), c.n - 1);
        // Each trace stores its own position, which must be renumbered when an earlier one goes.
        for (std::size_t k = 0; k < t.app.traces.size(); ++k) EXPECT_EQ(t.app.traces[k].list_index, k);
        if (!kept.empty()) {
            EXPECT_EQ(t.app.current_trace()->header.fiber_id, kept);
        }
        EXPECT_EQ(t.app.status, "Trace closed.");
    }
}

// Checks the state kept beside the trace list: a document must move with its trace, and indices
// held elsewhere must follow.
TEST(CloseTraceTest, DocumentsStayParallelAndMultiSelectionFollows) {
    TestApp t;
    open_n(t.app, 4);
    t.app.documents[3].display_name = "fourth";
    t.app.multi_selection = {0, 2, 3};
    t.app.selected_event = 1;
    // Moved off its default so that the reset to ViewWindow{} can be seen.
    t.app.view.x0 = 0.5;
    t.app.close_trace(2);
    // The closed index 2 drops out and the old 3 becomes 2, while 0 stays.
    EXPECT_EQ(t.app.multi_selection, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(t.app.display_name(2), "fourth");
    EXPECT_EQ(t.app.traces[2].header.fiber_id, "T3");
    EXPECT_FALSE(t.app.selected_event.has_value());
    EXPECT_EQ(t.app.view, ViewWindow{});
}

TEST(CloseTraceTest, IndexPastTheEndChangesNothing) {
    TestApp t;
    open_n(t.app, 2);
    t.app.status = "keep";
    // With two traces, 2 is the first index out of range. The untouched status shows that the call
    // ended before reporting a close.
    t.app.close_trace(2);
    EXPECT_EQ(t.app.traces.size(), 2u);
    EXPECT_EQ(t.app.status, "keep");
    // finish_close takes an index of its own, so it must tolerate a bad one as well.
    t.app.finish_close(CloseKind::CloseTrace, 9);
    EXPECT_EQ(t.app.traces.size(), 2u);
}

TEST(CloseTraceTest, CloseAllEmptiesEverything) {
    TestApp t;
    open_n(t.app, 3);
    t.app.multi_selection = {0, 1};
    t.app.selected_event = 0;
    t.app.close_all();
    EXPECT_TRUE(t.app.traces.empty());
    EXPECT_TRUE(t.app.documents.empty());
    EXPECT_FALSE(t.app.selected.has_value());
    EXPECT_TRUE(t.app.multi_selection.empty());
    EXPECT_FALSE(t.app.selected_event.has_value());
    EXPECT_EQ(t.app.status, "All traces closed.");
}

// An edit is what makes the difference: the same request closes an untouched trace but leaves an
// edited one in place behind a prompt.
TEST(CloseFlowTest, UnmodifiedClosesAtOnceModifiedAsks) {
    TestApp t;
    open_n(t.app, 2);
    t.app.request_close_trace(0);
    EXPECT_FALSE(t.app.close_prompt.has_value());
    EXPECT_EQ(t.app.traces.size(), 1u);

    // After the first close the remaining trace has moved to index 0, so this edits the former T1.
    edit_event_loss(t.app, 0);
    t.app.request_close_trace(0);
    EXPECT_EQ(t.app.close_prompt, (ClosePrompt{CloseKind::CloseTrace, 0}));
    EXPECT_TRUE(t.app.is_modal_open());
    EXPECT_EQ(t.app.traces.size(), 1u);

    // Clears the first prompt without answering it, so the next one can only come from
    // request_close_all.
    t.app.close_prompt.reset();
    t.app.request_close_all();
    EXPECT_EQ(t.app.close_prompt->kind, CloseKind::CloseAll);
}

// Exit looks at all the traces: one edited trace among two is enough to hold the window open.
TEST(CloseFlowTest, ExitClosesAtOnceWithoutChangesAndAsksWithThem) {
    TestApp t;
    open_n(t.app, 1);
    t.app.request_exit();
    EXPECT_EQ(t.closes(), 1u);
    EXPECT_FALSE(t.app.close_prompt.has_value());

    TestApp m;
    open_n(m.app, 2);
    edit_event_loss(m.app, 1);
    m.app.request_exit();
    EXPECT_EQ(m.closes(), 0u);
    // The index is 0 although trace 1 was edited: an exit concerns the whole list, not one trace.
    ASSERT_EQ(m.app.close_prompt, (ClosePrompt{CloseKind::Exit, 0}));
    m.app.answer_close_prompt(UnsavedChoice::Cancel);
    EXPECT_FALSE(m.app.close_prompt.has_value());
    EXPECT_EQ(m.closes(), 0u);
    EXPECT_EQ(m.app.traces.size(), 2u);
    EXPECT_TRUE(m.app.is_modified(1));
}

TEST(CloseFlowTest, DiscardClosesEverythingWithoutWriting) {
    TestApp t;
    open_n(t.app, 2);
    // A trace from add_trace has no saved file, so the list mixes an edited, an untouched and a
    // never saved trace.
    t.app.add_trace(sample_trace());
    edit_event_loss(t.app, 0);
    t.app.request_close_all();
    t.app.answer_close_prompt(UnsavedChoice::Discard);
    EXPECT_TRUE(t.app.traces.empty());
    // Neither a file dialog nor a settings write may happen on the way.
    EXPECT_TRUE(t.dialogs->calls.empty());
    EXPECT_TRUE(t.settings_writes.empty());
    EXPECT_FALSE(t.app.close_prompt.has_value());
}

// The added trace counts as modified without any edit, so the request asks first.
TEST(CloseFlowTest, SaveThenCancelledSaveAsKeepsTheTraceOpen) {
    TestApp t;
    const std::size_t i = t.app.add_trace(sample_trace());
    t.app.request_close_trace(i);
    ASSERT_TRUE(t.app.close_prompt.has_value());
    // The dialog's reply is set before the answer, because answering with Save opens the dialog
    // within that call.
    t.dialogs->cancel();
    t.app.answer_close_prompt(UnsavedChoice::Save);
    // Cancelling the file dialog also ends the close: the prompt goes, and the trace stays open
    // and unsaved.
    EXPECT_FALSE(t.app.close_prompt.has_value());
    EXPECT_EQ(t.app.traces.size(), 1u);
    EXPECT_TRUE(t.app.is_modified(i));
}

TEST(CloseFlowTest, SaveThenSuccessfulSaveAsCloses) {
    TestApp t;
    const fs::path dir = test::temp_dir("close-save");
    const std::size_t i = t.app.add_trace(sample_trace());
    t.app.request_close_trace(i);
    t.dialogs->choose((dir / "kept.sor").string());
    t.app.answer_close_prompt(UnsavedChoice::Save);
    EXPECT_TRUE(t.app.traces.empty());
    // The empty list alone would also fit a discard; the file proves that the trace was written.
    EXPECT_TRUE(fs::exists(dir / "kept.sor"));
}

TEST(CloseFlowTest, ExitWithSaveAllWaitsForEverySave) {
    const fs::path dir = test::temp_dir("exit-save");
    {
        TestApp t;
        t.app.add_trace(sample_trace());
        t.app.request_exit();
        // Saving on exit asks for a folder, not a file name; the trace then lands in it as F1.sor.
        t.dialogs->choose(dir.string());
        t.app.answer_close_prompt(UnsavedChoice::Save);
        EXPECT_EQ(t.closes(), 1u);
        EXPECT_TRUE(fs::exists(dir / "F1.sor"));
    }
    {
        TestApp t;
        const std::size_t i = t.app.add_trace(sample_trace());
        // The display name decides the file name, which steers this save onto the folder created
        // next.
        t.app.documents[i].display_name = "taken.sor";
        fs::create_directory(dir / "taken.sor");  // a folder in the way: its save fails
        t.app.request_exit();
        t.dialogs->choose(dir.string());
        t.app.answer_close_prompt(UnsavedChoice::Save);
        // Agreeing to overwrite takes the save past the prompt, so what stops the exit is the
        // failed write and not a refusal.
        t.app.answer_overwrite_prompt(true);
        EXPECT_EQ(t.closes(), 0u);
        ASSERT_TRUE(t.app.notice.has_value());
        // rfind with position 0 tests only the start of the notice, leaving the details after the
        // first line open.
        EXPECT_EQ(t.app.notice->rfind("Could not save 1 trace(s):\n", 0), 0u);
        EXPECT_EQ(t.app.traces.size(), 1u);
    }
}

}  // namespace
}  // namespace rv
