// The prompts and About: what they list, which button holds the focus, and
// how every way out answers.
#include "src/dialogs/prompts.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "src/platform/keys.h"
#include "tests/app/support/app_doubles.h"
#include "tests/app/support/ui_fixture.h"
#include "tests/app/support/widget_recorder.h"

namespace rv {
namespace {

// Draws the unsaved-changes, overwrite, notice and About prompts frame by frame and reads the
// recorded texts and widgets to see what the user gets. A test attaches a body that shows its
// prompt on every frame, runs some frames, then presses a key or clicks a recorded button; the
// answer comes back through variables the body captures by reference. Loops detach the body and
// run two more frames where the next pass needs a newly opened prompt. The first test needs no
// frames, as it checks the overwrite listing alone, and the last one lets the prompt held in the
// app decide what is shown.
std::vector<std::string> numbered(std::size_t n, const std::string& stem) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= n; ++i) out.push_back(stem + std::to_string(i) + ".sor");
    return out;
}

// Matches a whole text, not a part: "Trace_1.sor *" is not found in "Trace_11.sor *".
bool drew(const std::string& text) {
    const auto& texts = recorded_texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// rfind() with position 0 can match only at the start of the text. Repeats are counted too, so
// callers redraw first to have a single frame in the recording.
std::size_t drawn_starting_with(const std::string& prefix) {
    const auto& texts = recorded_texts();
    return static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
        return t.rfind(prefix, 0) == 0;
    }));
}

TEST(OverwriteListing, NamesTheFirstEightAndCountsTheRest) {
    const auto nine = numbered(9, "/data/out/fibre-");
    // One more than the limit: eight names are listed and the ninth only counts in others.
    const OverwriteListing listing = overwrite_listing(nine);
    EXPECT_EQ(listing.existing, 9u);
    ASSERT_EQ(listing.names.size(), 8u);
    EXPECT_EQ(listing.names.front(), "fibre-1.sor");  // file names, not paths
    EXPECT_EQ(listing.names.back(), "fibre-8.sor");
    EXPECT_EQ(listing.others, 1u);

    // Backslashes separate folders as well, so "C:\\out\\t3.sor" is listed as "t3.sor".
    const OverwriteListing three = overwrite_listing(numbered(3, "C:\\out\\t"));
    EXPECT_EQ(three.names.size(), 3u);
    EXPECT_EQ(three.names[2], "t3.sor");
    EXPECT_EQ(three.others, 0u);

    EXPECT_EQ(overwrite_listing({}).existing, 0u);
}

// Unlike the dialog tests, these need no app by default: the fixture has only the frame loop and a
// palette. Recording is switched on for each test and off after it, so it does not carry over into
// others.
class PromptTest : public ::testing::Test {
public:
    void SetUp() override { set_widget_recording(true); }
    void TearDown() override { set_widget_recording(false); }

    // Shows the prompt every frame (as the per-frame update does while it is held).
    void run(std::function<void()> body) {
        // Attaching replaces the body of an earlier pass. Whatever the body captures by reference
        // must live as long as it is drawn.
        ui.attach(std::move(body));
        ui.frames(2);
    }
    // One frame with fresh recording, to see what a frame draws.
    void redraw() {
        set_widget_recording(true);
        ui.frame();
    }

    test::UiFixture ui;
    Palette palette = Palette::for_mode(false);
};

TEST_F(PromptTest, UnsavedListShowsTenNamesThenTheRemainder) {
    struct Case {
        std::size_t count;
        bool remainder;
    };
    // 12 goes over the limit of ten names and leaves "2 trace lainnya", 10 fills it exactly and
    // must show no remainder, and 1 is the shortest list.
    for (const Case c : {Case{12, true}, Case{10, false}, Case{1, false}}) {
        const auto names = numbered(c.count, "Trace_");
        std::optional<UnsavedChoice> answer;
        run([&] {
            show_modal("close_prompt_modal", 520, palette,
                       [&] { unsaved_changes_dialog(palette, 520, true, names, answer); });
        });
        redraw();
        EXPECT_TRUE(drew(std::to_string(c.count) + " traces have unsaved changes.")) << c.count;
        // The remainder line does not start with "Trace_", so this counts the names alone.
        EXPECT_EQ(drawn_starting_with("Trace_"), std::min<std::size_t>(c.count, 10)) << c.count;
        EXPECT_TRUE(drew("Trace_1.sor *"));
        EXPECT_EQ(drew("\u2026 dan 2 trace lainnya"), c.remainder) << c.count;
        // The check above looks for one exact text; this one also catches a remainder line with
        // another number.
        EXPECT_EQ(drawn_starting_with("\u2026 dan"), c.remainder ? 1u : 0u) << c.count;
        EXPECT_TRUE(recorded_widget("Save All").has_value());
        EXPECT_TRUE(recorded_widget("Discard All").has_value());
        // Drawing the prompt must not answer it.
        EXPECT_FALSE(answer.has_value());
    }
}

TEST_F(PromptTest, SingleTraceFormNamesTheTraceOrFallsBack) {
    // With no name to show, the sentence is built with "(trace)" in its place.
    for (const auto& [names, expected] : {std::pair{std::vector<std::string>{"Fibre 7"}, "Fibre 7"},
                                          std::pair{std::vector<std::string>{}, "(trace)"}}) {
        std::optional<UnsavedChoice> answer;
        run([&] {
            show_modal("close_prompt_modal", 460, palette,
                       [&] { unsaved_changes_dialog(palette, 460, false, names, answer); });
        });
        redraw();
        EXPECT_TRUE(drew(std::string(expected) + " has unsaved changes."));
        EXPECT_TRUE(drew("Save it before closing?"));
        EXPECT_TRUE(recorded_widget("Save").has_value());
        EXPECT_TRUE(recorded_widget("Discard").has_value());
        // The buttons for all traces belong to the list form, which the false argument turns off.
        EXPECT_FALSE(recorded_widget("Save All").has_value());
    }
}

TEST_F(PromptTest, UnsavedPromptButtonsAndKeysAnswer) {
    // Each way out, on a freshly opened prompt.
    struct Way {
        const char* name;
        std::function<void(test::UiFixture&)> act;
        UnsavedChoice expected;
    };
    // Enter and Space answer Cancel because that button holds the focus. The clicks look up their
    // button when they run, once the prompt has been drawn and recorded.
    const std::vector<Way> ways{
        {"Enter", [](test::UiFixture& ui) { ui.press(key::Enter); }, UnsavedChoice::Cancel},
        {"Space", [](test::UiFixture& ui) { ui.press(key::Space); }, UnsavedChoice::Cancel},
        {"Escape", [](test::UiFixture& ui) { ui.press(key::Escape); }, UnsavedChoice::Cancel},
        {"close box", [](test::UiFixture& ui) { ui.click(recorded_widget("##header_close")->centre()); },
         UnsavedChoice::Cancel},
        {"Save", [](test::UiFixture& ui) { ui.click(recorded_widget("Save")->centre()); }, UnsavedChoice::Save},
        {"Discard", [](test::UiFixture& ui) { ui.click(recorded_widget("Discard")->centre()); },
         UnsavedChoice::Discard},
        {"Cancel", [](test::UiFixture& ui) { ui.click(recorded_widget("Cancel")->centre()); },
         UnsavedChoice::Cancel},
    };
    const std::vector<std::string> names{"Fibre 7"};
    for (const Way& way : ways) {
        std::optional<UnsavedChoice> answer;
        bool open = true;
        ui.attach([&] {
            // After an answer the prompt is no longer shown, as when its owner drops it.
            if (!open) return;
            // Empty again on each frame, so an answer counts only for the frame that gave it.
            std::optional<UnsavedChoice> frame_answer;
            show_modal("close_prompt_modal", 460, palette,
                       [&] { unsaved_changes_dialog(palette, 460, false, names, frame_answer); });
            // Escape is asked about after the prompt has been drawn, and only if no button
            // answered in the same frame.
            if (!frame_answer && modal_escape("close_prompt_modal")) frame_answer = UnsavedChoice::Cancel;
            if (frame_answer) {
                answer = frame_answer;
                open = false;
            }
        });
        ui.frames(2);
        // The lines after this read the optional directly, so a missing button has to end the test
        // here.
        ASSERT_TRUE(recorded_widget("Cancel").has_value());
        // Ties the key results to their cause: the focus is on Cancel before any key is pressed.
        EXPECT_EQ(ImGui::GetFocusID(), recorded_widget("Cancel")->id) << way.name;
        way.act(ui);
        ASSERT_TRUE(answer.has_value()) << way.name;
        EXPECT_EQ(*answer, way.expected) << way.name;
        // The body refers to answer and open of this pass, so it is detached before they go out of
        // scope.
        ui.attach({});
        ui.frames(2);  // closed: the next way opens a fresh prompt
    }
}

TEST_F(PromptTest, OverwritePromptListsNamesAndDefaultsToCancel) {
    // Of f1.sor to f9.sor the first eight are named and the ninth goes into "1 file lainnya".
    const OverwriteListing listing = overwrite_listing(numbered(9, "/out/f"));
    OverwriteAnswer answer = OverwriteAnswer::Undecided;
    run([&] {
        const OverwriteAnswer a = [&] {
            OverwriteAnswer frame_answer = OverwriteAnswer::Undecided;
            show_modal("overwrite_modal", 520, palette, [&] { overwrite_dialog(palette, 520, listing, frame_answer); });
            return frame_answer;
        }();
        // The frame's answer starts as Undecided each time; copying only a decided one keeps it
        // from being wiped by the frames that follow.
        if (a != OverwriteAnswer::Undecided) answer = a;
    });
    redraw();
    EXPECT_TRUE(drew("9 file sudah ada di folder tujuan dan akan ditimpa:"));
    EXPECT_TRUE(drew("f8.sor"));
    EXPECT_FALSE(drew("f9.sor"));
    EXPECT_TRUE(drew("\u2026 dan 1 file lainnya"));
    EXPECT_EQ(answer, OverwriteAnswer::Undecided);  // no answer yet: the prompt stays

    ui.press(key::Enter);
    EXPECT_EQ(answer, OverwriteAnswer::Cancel);
    // The body is still attached and keeps showing the prompt, so the second way out needs only a
    // cleared answer.
    answer = OverwriteAnswer::Undecided;
    ui.frames(2);
    ui.click(recorded_widget("Overwrite")->centre());
    EXPECT_EQ(answer, OverwriteAnswer::Overwrite);
}

// Files changed on disk stand under their own lead line, after those that
// exist in the target folder, and only when there are any.
TEST_F(PromptTest, OverwritePromptListsChangedFilesUnderTheirOwnLine) {
    // Covers each list alone, both together, and a changed list over the limit: 10 files give
    // eight names and "2 file lainnya".
    struct Case {
        std::size_t existing;
        std::size_t changed;
    } cases[] = {{0, 1}, {2, 1}, {3, 0}, {0, 10}};
    for (const Case& c : cases) {
        OverwritePrompt prompt;
        prompt.existing = numbered(c.existing, "/out/existing-");
        prompt.changed = numbered(c.changed, "/own/changed-");
        ui.attach([&] { show_overwrite_modal(prompt, palette); });
        ui.frames(2);
        redraw();
        const std::string what = fmt::format("{} existing, {} changed", c.existing, c.changed);
        // A lead line appears only for a list with entries; "0 file ..." must not be drawn.
        EXPECT_EQ(drew(fmt::format("{} file sudah ada di folder tujuan dan akan ditimpa:", c.existing)), c.existing > 0)
            << what;
        EXPECT_EQ(drew(fmt::format("{} file telah berubah di disk sejak dibuka atau disimpan dan akan ditimpa:",
                                   c.changed)),
                  c.changed > 0)
            << what;
        EXPECT_EQ(drawn_starting_with("existing-"), std::min<std::size_t>(c.existing, 8)) << what;
        EXPECT_EQ(drawn_starting_with("changed-"), std::min<std::size_t>(c.changed, 8)) << what;
        // At most 3 files exist in these cases, so this remainder can come only from the changed
        // list.
        EXPECT_EQ(drew("\u2026 dan 2 file lainnya"), c.changed == 10) << what;
        ui.attach({});
        ui.frames(2);
    }
}

TEST_F(PromptTest, ShowFunctionsMapEscapeToTheCloseBox) {
    const struct {
        const char* name;
        // Brings the three functions to one form: true in the frame where the prompt was closed.
        // For the overwrite prompt that means its Cancel answer.
        std::function<bool()> show;
    } prompts[] = {
        {"overwrite", [&] { return show_overwrite_modal(OverwritePrompt{}, palette) == OverwriteAnswer::Cancel; }},
        {"notice", [&] { return show_notice_modal("Cannot rename: a trace has that name.", palette); }},
        {"about", [&] { return show_about_modal(palette); }},
    };
    for (const auto& p : prompts) {
        int answered = 0;
        // Counts the frames that report closing, so a prompt that reported it more than once would
        // fail as well.
        ui.attach([&] { answered += p.show() ? 1 : 0; });
        ui.frames(3);
        // Three frames without input: a prompt must not close by itself.
        EXPECT_EQ(answered, 0) << p.name;
        ui.press(key::Escape);
        EXPECT_EQ(answered, 1) << p.name;
        ui.attach({});
        ui.frames(2);
    }
}

TEST_F(PromptTest, NoticeAndAboutCloseOnEnter) {
    for (const bool about : {false, true}) {
        int answered = 0;
        ui.attach([&] {
            // Both functions return true on closing, so one counter serves either prompt.
            answered += (about ? show_about_modal(palette) : show_notice_modal("Saved 3 traces.", palette)) ? 1 : 0;
        });
        ui.frames(2);
        redraw();
        if (about) {
            EXPECT_TRUE(drew("SR-4731 \u00b7 TC \u00b7 MSOR \u00b7 CSOR \u00b7 TST"));
            EXPECT_TRUE(recorded_widget("Close").has_value());
            EXPECT_FALSE(recorded_widget("Cancel").has_value());  // About has no Cancel
        } else {
            EXPECT_TRUE(drew("Saved 3 traces."));
        }
        // Nothing was clicked before, so Enter has to reach the closing button from the opening
        // state.
        ui.press(key::Enter);
        EXPECT_EQ(answered, 1) << (about ? "about" : "notice");
        ui.attach({});
        ui.frames(2);
    }
}

TEST_F(PromptTest, UnsavedModalFollowsTheHeldPrompt) {
    app_test::TestApp t;
    for (const char* path : {"/d/a.sor", "/d/b.sor", "/d/c.sor"}) {
        Trace trace = app_test::sample_trace();
        trace.path = path;
        // Each added trace counts as modified, which is why the exit prompt below speaks of all
        // three.
        t.app.add_trace(std::move(trace));  // made in the program: modified
    }
    std::optional<UnsavedChoice> answer;
    ui.attach([&] {
        // Keeps an answer from whichever frame gave it; frames without one leave it alone.
        if (const auto a = show_unsaved_modal(t.app, palette)) answer = a;
    });

    // Leaving the program asks about every modified trace, in the wider list form.
    t.app.close_prompt = ClosePrompt{CloseKind::Exit, 0};
    ui.frames(2);
    redraw();
    EXPECT_TRUE(drew("3 traces have unsaved changes."));
    EXPECT_TRUE(drew("b.sor *"));
    const auto rect = ui.window_rect("close_prompt_modal");
    ASSERT_TRUE(rect.has_value());
    // The rectangle holds its left edge in x and its right edge in z, so their difference is the
    // width.
    EXPECT_FLOAT_EQ(rect->z - rect->x, 520.0f);

    // The held prompt is swapped without closing the modal. Index 1 counts from zero and means
    // b.sor, and the same window must change to the single form, 460 wide.
    t.app.close_prompt = ClosePrompt{CloseKind::CloseTrace, 1};
    ui.frames(2);
    redraw();
    EXPECT_TRUE(drew("b.sor has unsaved changes."));
    EXPECT_FLOAT_EQ(ui.window_rect("close_prompt_modal")->z - ui.window_rect("close_prompt_modal")->x, 460.0f);
    // Neither showing the prompts nor swapping them may count as an answer.
    EXPECT_FALSE(answer.has_value());

    // Clearing the held prompt is all it takes: the show function still runs each frame, but the
    // window has to go.
    t.app.close_prompt.reset();
    ui.frames(2);
    EXPECT_FALSE(ui.window_active("close_prompt_modal"));
}

}  // namespace
}  // namespace rv
