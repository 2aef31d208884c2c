/*
 * Checks what closing traces does to the viewer's state and when the user is asked first. The
 * CloseTraceTest cases call the closing methods directly and look at the list, the selection and
 * the status line. The CloseFlowTest cases go through requests, which either close at once or
 * raise a prompt, and then answer that prompt. Each test builds its own TestApp, whose viewport,
 * dialogs and settings record what the application asked of them. Files are written only under
 * temporary folders.
 */
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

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
    for (std::size_t k = 0; k < n; ++k) {
        Trace tr = sample_trace();
        tr.header.fiber_id = fmt::format("T{}", k);
        add_opened(app, tr, DocumentOrigin::Own);
    }
}

// Each row gives the number of traces, the selection before, the index closed and the selection
// expected afterwards.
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
        {4, 3, 1, 2},             // the later ones move up, the last one stays selected
    };
    for (const Case& c : cases) {
        TestApp t;
        open_n(t.app, c.n);
        // Set after the traces are opened, so that the case's value is the one in force when the
        // trace is closed.
        t.app.selected = c.selected;
        // The fibre ID of the selected trace, taken before closing because the indexes shift
        // afterwards. It stays empty when the selected trace is itself closed or nothing is
        // selected, and the check below is then skipped. For {3, 2, 0, 1} it is "T2", which must
        // be found at index 1.
        const std::string kept = c.expected && c.selected && *c.selected != c.close
                                     ? t.app.traces[*c.selected].trace.header.fiber_id
                                     : "";
        t.app.close_trace(c.close);
        EXPECT_EQ(t.app.selected, c.expected) << c.n << " " << c.close;
        EXPECT_EQ(t.app.traces.size(), c.n - 1);
        // The rest keep their order, each numbered by its new position.
        for (std::size_t k = 0; k < t.app.traces.size(); ++k) {
            EXPECT_EQ(t.app.traces[k].trace.list_index, k);
            // Closing 1 of 4 leaves T0, T2, T3: positions before the closed one keep their ID,
            // later ones show the next.
            EXPECT_EQ(t.app.traces[k].trace.header.fiber_id, fmt::format("T{}", k < c.close ? k : k + 1));
        }
        if (!kept.empty()) {
            EXPECT_EQ(t.app.current_trace()->header.fiber_id, kept);
        }
        EXPECT_EQ(t.app.status, "Trace closed.");
    }
}

TEST(CloseTraceTest, DocumentsGoWithTheirTracesAndMultiSelectionFollows) {
    TestApp t;
    open_n(t.app, 4);
    t.app.traces[3].document.display_name = "fourth";
    // Closing 2 drops that entry and moves 3 down to 2, so {0, 2, 3} becomes {0, 2}. The 2 left
    // over is the former fourth trace, which the name and fibre ID below confirm.
    t.app.multi_selection = {0, 2, 3};
    t.app.selected_event = 1;
    // Moved off its default so that the comparison with a fresh ViewWindow proves a reset.
    t.app.view.x0 = 0.5;
    t.app.close_trace(2);
    EXPECT_EQ(t.app.multi_selection, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(t.app.display_name(2), "fourth");
    EXPECT_EQ(t.app.traces[2].trace.header.fiber_id, "T3");
    EXPECT_FALSE(t.app.selected_event.has_value());
    EXPECT_EQ(t.app.view, ViewWindow{});
}

TEST(CloseTraceTest, IndexPastTheEndChangesNothing) {
    TestApp t;
    open_n(t.app, 2);
    // A marker text: if it survives, the call returned without reporting a close.
    t.app.status = "keep";
    // With two traces, 2 is the first index out of range, the likeliest one to slip past a wrong
    // comparison.
    t.app.close_trace(2);
    EXPECT_EQ(t.app.traces.size(), 2u);
    EXPECT_EQ(t.app.status, "keep");
    // The same rule holds one step later, when a close is finished for an index that no longer
    // exists.
    t.app.finish_close(CloseKind::CloseTrace, 9);
    EXPECT_EQ(t.app.traces.size(), 2u);
}

TEST(CloseTraceTest, CloseAllEmptiesEverything) {
    TestApp t;
    open_n(t.app, 3);
    t.app.multi_selection = {0, 1};
    // Event 0 is a valid selection, so only an empty optional counts as cleared, not a zero.
    t.app.selected_event = 0;
    t.app.close_all();
    EXPECT_TRUE(t.app.traces.empty());
    EXPECT_FALSE(t.app.selected.has_value());
    EXPECT_TRUE(t.app.multi_selection.empty());
    EXPECT_FALSE(t.app.selected_event.has_value());
    EXPECT_EQ(t.app.status, "All traces closed.");
}

TEST(CloseFlowTest, UnmodifiedClosesAtOnceModifiedAsks) {
    TestApp t;
    open_n(t.app, 2);
    t.app.request_close_trace(0);
    EXPECT_FALSE(t.app.close_prompt.has_value());
    EXPECT_EQ(t.app.traces.size(), 1u);

    // After the first close, index 0 is the trace that used to be second. Editing it makes the
    // same request ask this time.
    edit_event_loss(t.app, 0);
    t.app.request_close_trace(0);
    EXPECT_EQ(t.app.close_prompt, (ClosePrompt{CloseKind::CloseTrace, 0}));
    EXPECT_TRUE(t.app.is_modal_open());
    EXPECT_EQ(t.app.traces.size(), 1u);

    // Cleared by hand, so the prompt seen next can only come from request_close_all.
    t.app.close_prompt.reset();
    t.app.request_close_all();
    EXPECT_EQ(t.app.close_prompt->kind, CloseKind::CloseAll);
}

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
    // The modified trace is number 1 but the prompt's index stays 0, because an exit concerns no
    // single trace.
    ASSERT_EQ(m.app.close_prompt, (ClosePrompt{CloseKind::Exit, 0}));
    m.app.answer_close_prompt(UnsavedChoice::Cancel);
    EXPECT_FALSE(m.app.close_prompt.has_value());
    EXPECT_EQ(m.closes(), 0u);
    EXPECT_EQ(m.app.traces.size(), 2u);
    // Cancelling also leaves the edit in place: nothing was saved or thrown away.
    EXPECT_TRUE(m.app.is_modified(1));
}

// The system's close request and a stop signal (kill, Ctrl+C in the terminal,
// the terminal closed) both ask first when something would be lost; the values
// typed into an open edit dialog count. A signal that comes while the user is
// already being asked ends the program; a close request then waits.
TEST(CloseFlowTest, SystemRequestsAndStopSignalsAskWhenWorkWouldBeLost) {
    enum class Request { Window, Signal };
    struct Case {
        const char* name;
        std::function<void(ViewerApp&)> setup;
        Request request;
        bool closes;
        std::optional<ClosePrompt> prompt;  // afterwards
    };
    const auto modified = [](ViewerApp& a) { edit_event_loss(a, 0); };
    const ClosePrompt exit_prompt{CloseKind::Exit, 0};
    const ClosePrompt trace_prompt{CloseKind::CloseTrace, 0};
    // A modified trace, and the unsaved-changes prompt up asking `p`.
    const auto asking = [](ClosePrompt p) {
        // p is captured by value because the returned function runs long after asking has
        // returned.
        return [p](ViewerApp& a) {
            edit_event_loss(a, 0);
            a.close_prompt = p;
        };
    };
    // The last column is the prompt left afterwards, not the one raised. When a signal ends the
    // program during a question, that question is still there, so closes and a set prompt can
    // appear together.
    const std::vector<Case> cases{
        {"nothing_unsaved_signal_ends", [](ViewerApp&) {}, Request::Signal, true, std::nullopt},
        {"nothing_unsaved_request_closes", [](ViewerApp&) {}, Request::Window, true, std::nullopt},
        {"modified_signal_asks", modified, Request::Signal, false, exit_prompt},
        {"modified_request_asks", modified, Request::Window, false, exit_prompt},
        {"second_signal_while_asking_ends", asking(exit_prompt), Request::Signal, true, exit_prompt},
        {"signal_while_closing_a_trace_asks_ends", asking(trace_prompt), Request::Signal, true, trace_prompt},
        {"request_while_asking_waits", asking(trace_prompt), Request::Window, false, trace_prompt},
        {"signal_while_the_overwrite_prompt_asks_ends",
         [&](ViewerApp& a) {
             // The trace is modified and an overwrite question is up, so the signal ends the
             // program without raising a close prompt.
             modified(a);
             a.overwrite_prompt = OverwritePrompt{};
         },
         Request::Signal, true, std::nullopt},
        {"typed_values_signal_asks", [](ViewerApp& a) { a.attenuation_open = true; }, Request::Signal, false,
         exit_prompt},
        {"typed_values_request_asks", [](ViewerApp& a) { a.rename_dialog = RenameDialog{"new name", 0}; },
         Request::Window, false, exit_prompt},
        {"settings_dialog_request_asks", [](ViewerApp& a) { a.settings_open = true; }, Request::Window, false,
         exit_prompt},
        {"about_holds_nothing", [](ViewerApp& a) { a.about_open = true; }, Request::Signal, true, std::nullopt},
        {"a_notice_holds_nothing", [](ViewerApp& a) { a.notice = "Could not save a.sor"; }, Request::Window, true,
         std::nullopt},
    };
    for (const Case& c : cases) {
        TestApp t;
        open_n(t.app, 1);
        // Runs before the request is raised, so the application already holds its unsaved work or
        // open dialog when it answers.
        c.setup(t.app);
        (c.request == Request::Signal ? t.viewport.stop_signalled : t.viewport.close_requested) = true;
        t.app.answer_system_close();
        EXPECT_EQ(t.closes(), c.closes ? 1u : 0u) << c.name;
        EXPECT_EQ(t.app.close_prompt, c.prompt) << c.name;
        // Both flags must be taken down once answered, or the same request would be handled again
        // at the next call.
        EXPECT_FALSE(t.viewport.stop_signalled || t.viewport.close_requested) << c.name << ": taken";
        EXPECT_TRUE(t.settings_writes.empty()) << c.name;
        // The trace stays in the list in every case, even where the program closes: ending does
        // not empty the list first.
        EXPECT_EQ(t.app.traces.size(), 1u) << c.name;
    }
}

// The end of a session asks the same question: typed values are unsaved work.
TEST(CloseFlowTest, TypedValuesAreReportedAsUnsavedWork) {
    TestApp t;
    open_n(t.app, 1);
    t.app.report_unsaved_work();
    // An unmodified trace with no dialog open is not unsaved work, which gives the baseline for
    // the checks that follow.
    EXPECT_FALSE(t.viewport.unsaved_work);
    t.app.trim_open = true;
    t.app.report_unsaved_work();
    EXPECT_TRUE(t.viewport.unsaved_work);
    EXPECT_EQ(t.app.open_edit_dialog(), DialogKind::Trim);
    t.app.rename_dialog = RenameDialog{"x", 0};
    EXPECT_EQ(t.app.open_edit_dialog(), DialogKind::Rename);  // the top-most
    t.app.trim_open = false;
    // With both edit dialogs gone only the about box is open. The flag must fall back to false,
    // which shows it is worked out anew at each report and does not stick once set.
    t.app.rename_dialog.reset();
    t.app.about_open = true;
    t.app.report_unsaved_work();
    EXPECT_FALSE(t.viewport.unsaved_work);
}

TEST(CloseFlowTest, DiscardClosesEverythingWithoutWriting) {
    TestApp t;
    open_n(t.app, 2);
    // Mixes opened traces with one added in memory, and one of the opened ones is then edited, so
    // discarding has to cover both kinds of unsaved work.
    t.app.add_trace(sample_trace());
    edit_event_loss(t.app, 0);
    t.app.request_close_all();
    t.app.answer_close_prompt(UnsavedChoice::Discard);
    EXPECT_TRUE(t.app.traces.empty());
    // No file dialog was shown either: discarding must not lead into a save.
    EXPECT_TRUE(t.dialogs->calls.empty());
    EXPECT_TRUE(t.settings_writes.empty());
    EXPECT_FALSE(t.app.close_prompt.has_value());
}

TEST(CloseFlowTest, SaveThenCancelledSaveAsKeepsTheTraceOpen) {
    TestApp t;
    // A trace added this way counts as modified from the start, so the request below asks without
    // any edit.
    const std::size_t i = t.app.add_trace(sample_trace());
    t.app.request_close_trace(i);
    ASSERT_TRUE(t.app.close_prompt.has_value());
    // The dialog's reply is set up before the answer, because answering with Save opens the dialog
    // within that call.
    t.dialogs->cancel();
    t.app.answer_close_prompt(UnsavedChoice::Save);
    EXPECT_FALSE(t.app.close_prompt.has_value());
    EXPECT_EQ(t.app.traces.size(), 1u);
    // A cancelled dialog calls off the close as well; otherwise the trace would be lost although
    // the user had asked to keep it.
    EXPECT_TRUE(t.app.is_modified(i));
}

TEST(CloseFlowTest, SaveThenSuccessfulSaveAsCloses) {
    TestApp t;
    const fs::path dir = test::temp_dir("close-save");
    const std::size_t i = t.app.add_trace(sample_trace());
    t.app.request_close_trace(i);
    t.dialogs->choose((dir / "kept.sor").string());
    t.app.answer_close_prompt(UnsavedChoice::Save);
    // The trace is gone only because the save succeeded; the file check below shows that it was
    // really written.
    EXPECT_TRUE(t.app.traces.empty());
    EXPECT_TRUE(fs::exists(dir / "kept.sor"));
}

TEST(CloseFlowTest, ExitWithSaveAllWaitsForEverySave) {
    // Both blocks save into this folder. The first leaves F1.sor behind, and the second uses
    // another name so that the two do not meet.
    const fs::path dir = test::temp_dir("exit-save");
    {
        TestApp t;
        t.app.add_trace(sample_trace());
        t.app.request_exit();
        // Saving all asks for a folder, so the reply is the folder's path and not a file name.
        t.dialogs->choose(dir.string());
        t.app.answer_close_prompt(UnsavedChoice::Save);
        EXPECT_EQ(t.closes(), 1u);
        EXPECT_TRUE(fs::exists(dir / "F1.sor"));
    }
    {
        TestApp t;
        const std::size_t i = t.app.add_trace(sample_trace());
        t.app.traces[i].document.display_name = "taken.sor";
        fs::create_directory(dir / "taken.sor");  // a folder in the way: its save fails
        t.app.request_exit();
        t.dialogs->choose(dir.string());
        t.app.answer_close_prompt(UnsavedChoice::Save);
        // The name already exists in the folder, so an overwrite question comes first. Even a yes
        // cannot replace a folder with a file, so the save still fails.
        t.app.answer_overwrite_prompt(true);
        // One failed save is enough to call off the exit.
        EXPECT_EQ(t.closes(), 0u);
        ASSERT_TRUE(t.app.notice.has_value());
        // rfind with position 0 returns 0 only if the text starts with this prefix; what follows
        // the line break is left unchecked.
        EXPECT_EQ(t.app.notice->rfind("Could not save 1 trace(s):\n", 0), 0u);
        EXPECT_EQ(t.app.traces.size(), 1u);
    }
}

}  // namespace
}  // namespace rv
