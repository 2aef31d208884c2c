// The shared dialog frame: the table of dialogs, widths, and the keyboard
// rules (default focus, Enter, Escape on the top-most dialog only) driven
// through the headless fixture.
#include "src/ui/dialog_frame.h"

#include <array>
#include <string>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "src/platform/keys.h"
#include "tests/app/support/ui_fixture.h"
#include "tests/app/support/widget_recorder.h"

namespace rv {
namespace {

// Checks the dialogs' table and size rules as plain values, then drives a small stack of real
// dialogs with keys and clicks. The stack is redrawn every frame by draw_stack, which turns each
// frame's flags into counters and open states in Stack. The fixture attaches that function and
// runs two frames before a test begins. A test then changes Stack, runs frames so the change is
// drawn, sends input to recorded widget positions and reads the counters.
TEST(DialogTable, IdsTitlesWidthsAndMargins) {
    struct Row {
        DialogKind kind;
        const char* id;
        const char* title;
        const char* subtitle;
        float width;
        float content;
    };
    // A width of 0 marks a dialog without a fixed width in the table; its content width is not
    // checked in the loop.
    const Row rows[] = {
        {DialogKind::Unsaved, "close_prompt_modal", "Unsaved changes", "", 0, 0},
        {DialogKind::Overwrite, "overwrite_modal", "Overwrite files?", "", 520, 480},
        {DialogKind::Notice, "notice_modal", "Notice", "", 520, 480},
        {DialogKind::Event, "event_modal", "", "", 520, 480},
        {DialogKind::Create, "create_modal", "Create trace", "Synthesize a new reflectogram", 0, 0},
        {DialogKind::Params, "params_modal", "Change parameters", "Trace metadata and acquisition parameters", 540, 500},
        {DialogKind::Rename, "rename_modal", "Rename trace", "", 460, 420},
        {DialogKind::Attenuation, "attenuation_modal", "Change attenuation", "", 420, 380},
        {DialogKind::Noise, "noise_modal", "Noise reduction", "Smooth the trace with a moving window", 420, 380},
        {DialogKind::About, "about_modal", "About RoreVIVI", "Version 0.2.0", 500, 460},
        {DialogKind::Trim, "trim_modal", "Trim trace", "", 460, 420},
        {DialogKind::Settings, "settings_modal", "Settings", "", 860, 824},
    };
    for (const Row& r : rows) {
        const DialogInfo& d = dialog_info(r.kind);
        EXPECT_EQ(d.kind, r.kind);
        EXPECT_EQ(d.modal_id, r.id);
        EXPECT_EQ(d.title, r.title) << r.id;
        EXPECT_EQ(d.subtitle, r.subtitle) << r.id;
        EXPECT_EQ(d.width, r.width) << r.id;
        if (r.width > 0) {
            EXPECT_EQ(content_width(d, d.width), r.content) << r.id;
        }
    }
    // The create dialog's width comes from the window's: 1200 gives 880, and the margins take 36
    // of it.
    EXPECT_EQ(content_width(dialog_info(DialogKind::Create), create_dialog_width(1200)), 880 - 36);
    const DialogInfo& settings = dialog_info(DialogKind::Settings);
    EXPECT_EQ(settings.body.top, 14);
    EXPECT_EQ(dialog_info(DialogKind::Notice).body.top, 18);
    EXPECT_EQ(dialog_info(DialogKind::Overwrite).body.bottom, 16);
}

// The notice lies over every dialog but the unsaved-changes prompt, which a
// close request from the system may raise while a notice is up.
TEST(DialogTable, StackingOrderPutsTheNoticeOnTopBelowTheUnsavedPrompt) {
    const DialogKind order[] = {DialogKind::Create, DialogKind::Settings, DialogKind::Event,    DialogKind::Params,
                                DialogKind::Attenuation, DialogKind::Trim, DialogKind::Noise,  DialogKind::About,
                                DialogKind::Rename,  DialogKind::Overwrite, DialogKind::Notice, DialogKind::Unsaved};
    const auto all = dialogs_in_stacking_order();
    // Stops the test on a size mismatch, as the loop below indexes order by the table's size.
    ASSERT_EQ(all.size(), std::size(order));
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].kind, order[i]) << i;
}

TEST(DialogTable, WidthsThatDependOnTheWindowOrTheForm) {
    // The width is the window's less 96, held between 760 and 880: 950 gives 854, while 800 would
    // give 704 and is raised to 760.
    const std::pair<float, float> widths[] = {{1040, 880}, {1200, 880}, {976, 880}, {950, 854}, {800, 760}, {400, 760}};
    for (const auto& [window, w] : widths) EXPECT_EQ(create_dialog_width(window), w) << window;
    // The height is the window's less 190, held between 260 and 500: 660 gives 470, and 300 would
    // give 110 and is raised to 260.
    const std::pair<float, float> heights[] = {{560, 370}, {660, 470}, {800, 500}, {690, 500}, {300, 260}};
    for (const auto& [window, h] : heights) EXPECT_EQ(create_body_height(window), h) << window;
    EXPECT_EQ(unsaved_dialog_width(false), 460);
    EXPECT_EQ(unsaved_dialog_width(true), 520);
}

// Two dialogs as the per-frame update shows them: a standard one (the rename
// frame) and a notice above it, plus a button on the main window beneath.
struct Stack {
    bool lower_open = true;
    bool notice_open = false;
    bool primary_enabled = true;
    // A request for one frame: draw_stack opens the list and clears it again.
    bool open_combo_list = false;
    int applied = 0;
    int lower_cancelled = 0;
    int notice_dismissed = 0;
    int beneath_clicks = 0;
    int combo_choice = 0;
    std::string name = "Fibre 7";
};

// Draws one frame in stacking order, main window first and notice last, and applies what the
// dialogs reported once each is drawn. Closing only clears the open state, so the dialog is gone
// from the next frame on.
void draw_stack(Stack& s, const Palette& palette) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1200, 660));
    ImGui::Begin("main", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetCursorScreenPos(ImVec2(10, 10));
    // The button covers nearly the whole window, so a click that got through the backdrop would be
    // counted almost anywhere.
    if (ImGui::Button("Beneath", ImVec2(1180, 640))) ++s.beneath_clicks;
    ImGui::End();

    if (s.lower_open) {
        // Fresh flags in each frame, so that one key press or click is not counted again in the
        // next.
        DialogFlags flags;
        const DialogInfo& info = dialog_info(DialogKind::Rename);
        show_modal(info.modal_id, info.width, palette, [&] {
            standard_dialog(
                palette, info.width, info, info.title, flags,
                [&] {
                    framed_text_edit(palette, s.name, content_width(info, info.width), std::nullopt, "", "##name");
                    const char* items[] = {"one", "two"};
                    // Opened inside the dialog's body, where BeginPopup looks the name up: popup
                    // ids depend on the window and id stack they are made in. Clearing the request
                    // keeps a closed list from reopening.
                    if (s.open_combo_list) {
                        ImGui::OpenPopup("##list");
                        s.open_combo_list = false;
                    }
                    if (ImGui::BeginPopup("##list")) {
                        for (int i = 0; i < 2; ++i) {
                            if (ImGui::Selectable(items[i])) s.combo_choice = i;
                        }
                        ImGui::EndPopup();
                    }
                },
                [&] { return FooterSpec{"", "Rename", true, s.primary_enabled}; });
        });
        if (modal_escape(info.modal_id)) flags.cancelled = true;
        // Cancelling wins if both flags are set in one frame. Applying leaves the dialog open,
        // which lets a test count several applies in a row.
        if (flags.cancelled) {
            ++s.lower_cancelled;
            s.lower_open = false;
        } else if (flags.applied) {
            ++s.applied;
        }
    }
    if (s.notice_open) {
        NoticeFlags flags;
        const DialogInfo& info = dialog_info(DialogKind::Notice);
        show_modal(info.modal_id, info.width, palette, [&] {
            DialogFrame frame(palette, info.width);
            if (frame.header(info.title, "")) flags.dismissed = true;
            {
                FramedRegion body = frame.body(info.body);
                text_line({}, palette.text_secondary, "Name already in use.");
            }
            const std::array<PromptButton, 1> buttons{{{"OK", false, palette.accent, palette.on_accent, true}}};
            if (frame.prompt_footer(buttons)) flags.dismissed = true;
        });
        if (modal_escape(info.modal_id)) flags.dismissed = true;
        if (flags.dismissed) {
            ++s.notice_dismissed;
            s.notice_open = false;
        }
    }
}

class DialogFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Recording has to be on before the first frames, since the tests look up widgets drawn in
        // them.
        set_widget_recording(true);
        ui.attach([this] { draw_stack(stack, palette); });
        ui.frames(2);
    }
    void TearDown() override { set_widget_recording(false); }

    test::UiFixture ui;
    Palette palette = Palette::for_mode(true);
    Stack stack;
};

// Enter works without a click or Tab before it, and the keypad's Enter counts the same. The dialog
// stays open after the first apply, hence the count of 2.
TEST_F(DialogFrameTest, FreshDialogAppliesOnTheFirstEnterBecauseItsPrimaryHoldsTheFocus) {
    const auto primary = recorded_widget("Rename");
    ASSERT_TRUE(primary.has_value());
    EXPECT_EQ(ImGui::GetFocusID(), primary->id);
    ui.press(key::Enter);
    EXPECT_EQ(stack.applied, 1);
    EXPECT_EQ(stack.lower_cancelled, 0);
    ui.press(key::KeypadEnter);
    EXPECT_EQ(stack.applied, 2);
}

TEST_F(DialogFrameTest, DisabledPrimaryNeitherTakesFocusNorAnswersEnter) {
    // The fixture has already shown the dialog with its primary enabled and focused. One frame
    // without it makes the next showing a fresh one, whose choice of focus is then made with the
    // primary disabled.
    stack.lower_open = false;
    ui.frame();
    stack.lower_open = true;
    stack.primary_enabled = false;
    ui.frames(2);
    EXPECT_EQ(ImGui::GetFocusID(), 0u);
    ui.press(key::Enter);
    ui.press(key::Space);
    const auto primary = recorded_widget("Rename");
    ASSERT_TRUE(primary.has_value());
    EXPECT_FALSE(primary->enabled);
    // A click on the disabled button must have no effect either; all three ways to trigger it are
    // covered by the one check of applied.
    ui.click(primary->centre());
    EXPECT_EQ(stack.applied, 0);
    EXPECT_EQ(stack.lower_cancelled, 0);

    // Typing in the name field gives Enter a focused control, but the frame
    // still applies nothing while the primary is disabled.
    const auto field = recorded_widget("##name");
    ASSERT_TRUE(field.has_value());
    ui.click(field->centre());
    ui.press(key::Enter);
    EXPECT_EQ(stack.applied, 0);

    // Escape still closes.
    ui.press(key::Escape);
    EXPECT_EQ(stack.lower_cancelled, 1);
    EXPECT_FALSE(stack.lower_open);
}

TEST_F(DialogFrameTest, EnterWhileTypingAppliesOnceTheNameIsValid) {
    const auto field = recorded_widget("##name");
    ASSERT_TRUE(field.has_value());
    ui.click(field->centre());
    ui.type_text("b");
    // The name is shorter than half the field, so the click in the centre puts the caret behind it
    // and the letter is appended.
    EXPECT_EQ(stack.name, "Fibre 7b");
    ui.press(key::Enter);
    EXPECT_EQ(stack.applied, 1);
}

// One Escape closes one dialog. With both open the first press dismisses the notice and leaves the
// rename dialog open; the second press reaches that one.
TEST_F(DialogFrameTest, EscapeClosesOnlyTheTopMostDialog) {
    stack.notice_open = true;
    ui.frames(2);
    EXPECT_TRUE(is_top_most_modal("notice_modal"));
    EXPECT_FALSE(is_top_most_modal("rename_modal"));
    ui.press(key::Escape);
    EXPECT_EQ(stack.notice_dismissed, 1);
    EXPECT_TRUE(stack.lower_open);
    EXPECT_EQ(stack.lower_cancelled, 0);

    ui.frames(2);
    ui.press(key::Escape);
    EXPECT_EQ(stack.lower_cancelled, 1);
    EXPECT_FALSE(stack.lower_open);
}

// Both dialogs have a focused primary of their own, so this shows that a single Enter is not
// answered twice.
TEST_F(DialogFrameTest, EnterInANoticeDismissesItWithoutApplyingTheDialogBeneath) {
    stack.notice_open = true;
    ui.frames(2);
    const auto ok = recorded_widget("OK");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ImGui::GetFocusID(), ok->id);
    ui.press(key::Enter);
    EXPECT_EQ(stack.notice_dismissed, 1);
    EXPECT_EQ(stack.applied, 0);
    EXPECT_TRUE(stack.lower_open);
    // The dialog beneath gets its focus back and answers the next Enter.
    ui.frames(2);
    ui.press(key::Enter);
    EXPECT_EQ(stack.applied, 1);
}

TEST_F(DialogFrameTest, TheNoticeStaysAboveTheDialogOpenedBeforeIt) {
    stack.notice_open = true;
    ui.frames(2);
    // The toolkit keeps its windows in display order from back to front, so a higher index means
    // drawn above.
    ImGuiContext& g = *GImGui;
    int lower = -1;
    int notice = -1;
    for (int i = 0; i < g.Windows.Size; ++i) {
        if (std::string_view(g.Windows[i]->Name) == "rename_modal") lower = i;
        if (std::string_view(g.Windows[i]->Name) == "notice_modal") notice = i;
    }
    EXPECT_GT(notice, lower);
    // A click on the lower dialog's spot lands on the notice's backdrop.
    const auto ok = recorded_widget("OK");
    ASSERT_TRUE(ok.has_value());
    // The point is outside both centred dialogs; a click there must not dismiss the notice.
    ui.click(ImVec2(20, 20));
    ui.frames(2);
    EXPECT_EQ(stack.notice_dismissed, 0);
    EXPECT_TRUE(stack.notice_open);
}

TEST_F(DialogFrameTest, BackdropSwallowsClicksAndClosesNothing) {
    ui.click(ImVec2(30, 30));  // on the dimmed area, over the main window's button
    ui.frames(2);
    // The button beneath covers this point, so a count of 0 shows that the backdrop took the
    // click.
    EXPECT_EQ(stack.beneath_clicks, 0);
    EXPECT_TRUE(stack.lower_open);
    EXPECT_EQ(stack.lower_cancelled, 0);
    // The dialog keeps answering the keyboard.
    ui.press(key::Enter);
    EXPECT_EQ(stack.applied, 1);
}

// An open list has the first claim on the keys: Enter must not apply the dialog and the first
// Escape closes just the list. Once it is gone, the next Escape cancels the dialog.
TEST_F(DialogFrameTest, WhileAPopupIsOpenEscapeAndEnterLeaveTheDialogAlone) {
    stack.open_combo_list = true;
    ui.frames(2);
    ASSERT_TRUE(ui.any_popup_open());
    EXPECT_FALSE(modal_escape("rename_modal"));
    ui.press(key::Enter);
    EXPECT_EQ(stack.applied, 0);
    ui.press(key::Escape);  // closes the list (ImGui's own rule), not the dialog
    EXPECT_TRUE(stack.lower_open);
    EXPECT_EQ(stack.lower_cancelled, 0);
    ui.frames(2);
    ASSERT_FALSE(ui.any_popup_open());
    ui.press(key::Escape);
    EXPECT_FALSE(stack.lower_open);
}

TEST_F(DialogFrameTest, CloseBoxAndCancelCancel) {
    const auto close = recorded_widget("##header_close");
    ASSERT_TRUE(close.has_value());
    ui.click(close->centre());
    EXPECT_EQ(stack.lower_cancelled, 1);
    // The close box has closed the dialog, so it is opened again and drawn before Cancel can be
    // looked up and clicked.
    stack.lower_open = true;
    ui.frames(2);
    const auto cancel = recorded_widget("Cancel");
    ASSERT_TRUE(cancel.has_value());
    ui.click(cancel->centre());
    EXPECT_EQ(stack.lower_cancelled, 2);
    EXPECT_EQ(stack.applied, 0);
}

TEST_F(DialogFrameTest, TheDialogIsItsWidthAndCentred) {
    const auto rect = ui.window_rect("rename_modal");
    ASSERT_TRUE(rect.has_value());
    // The rectangle holds the minimum corner in x and y and the maximum in z and w. 460 is the
    // rename row's width, and 600 and 330 are the middle of the 1200 by 660 display.
    EXPECT_FLOAT_EQ(rect->z - rect->x, 460.0f);
    EXPECT_NEAR((rect->x + rect->z) / 2, 600.0f, 1.0f);
    EXPECT_NEAR((rect->y + rect->w) / 2, 330.0f, 1.0f);
    const auto backdrop = ui.window_rect("rename_modal##backdrop");
    ASSERT_TRUE(backdrop.has_value());
    // The backdrop has to cover the whole display, or clicks at its edges would reach the main
    // window.
    EXPECT_FLOAT_EQ(backdrop->z - backdrop->x, 1200.0f);
    EXPECT_FLOAT_EQ(backdrop->w - backdrop->y, 660.0f);
}

}  // namespace
}  // namespace rv
