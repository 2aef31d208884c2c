// The painted controls driven through the headless fixture: clicks change what
// they should, keyboard focus and Enter behave as the dialogs rely on.
#include "src/ui/widgets.h"

#include <array>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "src/platform/keys.h"
#include "tests/app/support/soft_raster.h"
#include "tests/app/support/widget_host.h"
#include "tests/app/support/widget_recorder.h"

namespace rv {
namespace {

using WidgetTest = test::WidgetHost;

// The host lambda is the whole UI and runs again on each frame, so the counters add up across
// frames. Reading value inside the branch that sees r.changed shows that the checkbox writes the
// new value before it returns. A caller may therefore act on it at once instead of waiting a
// frame.
TEST_F(WidgetTest, CheckboxTogglesOncePerClickAndReportsItInTheSameFrame) {
    bool value = false;
    int changed_frames = 0;
    bool value_when_changed = false;
    host([&] {
        const Response r = painted_checkbox(palette, value, "Show grid");
        if (r.changed) {
            ++changed_frames;
            value_when_changed = value;
        }
    });
    const auto rect = recorded_widget("Show grid");
    ASSERT_TRUE(rect.has_value());
    // (label width + 21) x 22.
    EXPECT_FLOAT_EQ(rect->max.y - rect->min.y, 22.0f);
    EXPECT_GT(rect->max.x - rect->min.x, 21.0f);

    ui.click(centre_of("Show grid"));
    EXPECT_TRUE(value);
    EXPECT_EQ(changed_frames, 1);
    EXPECT_TRUE(value_when_changed);
    ui.frames(3);
    EXPECT_EQ(changed_frames, 1);  // holding still does not toggle again

    ui.click(centre_of("Show grid"));
    EXPECT_FALSE(value);
    EXPECT_EQ(changed_frames, 2);
}

TEST_F(WidgetTest, CheckboxClickOnItsLabelCountsAndOutsideDoesNot) {
    bool value = false;
    host([&] { painted_checkbox(palette, value, "Enabled"); });
    const auto rect = recorded_widget("Enabled");
    ASSERT_TRUE(rect.has_value());
    // 30 px right of the recorded rectangle is bare window. The next click, 2 px inside the right
    // edge, lands far from the box itself, so the hit area must span box and label together.
    ui.click(ImVec2(rect->max.x + 30, rect->centre().y));
    EXPECT_FALSE(value);
    ui.click(ImVec2(rect->max.x - 2, rect->centre().y));  // on the label's end
    EXPECT_TRUE(value);
}

TEST_F(WidgetTest, FocusedCheckboxTogglesOnSpaceButLeavesEnterToTheDialog) {
    bool value = false;
    host([&] { painted_checkbox(palette, value, "Reflective"); });
    ui.click(centre_of("Reflective"));
    ASSERT_TRUE(value);
    // The click must have left the focus here, otherwise the Enter check below would pass simply
    // because no widget was listening. The later Space press shows that the same focused checkbox
    // does react to keys.
    ASSERT_EQ(ImGui::GetFocusID(), recorded_widget("Reflective")->id);
    ui.press(key::Enter);
    EXPECT_TRUE(value);
    ui.press(key::Space);
    EXPECT_FALSE(value);
}

TEST_F(WidgetTest, RadioReportsTheClickAndLeavesTheChoiceToTheCaller) {
    int choice = 0;
    int clicks_seen = 0;
    // Each radio gets only the result of a comparison, not the choice itself, so it cannot write
    // the selection. The caller assigns it on clicked, and a radio whose caller ignores the click
    // stays as it was.
    host([&] {
        if (painted_radio(palette, choice == 0, "UPC").clicked) choice = 0;
        ImGui::SameLine();
        const Response apc = painted_radio(palette, choice == 1, "APC");
        if (apc.clicked) {
            // Counting here also proves that the expectation inside this branch ran, because it
            // would be skipped silently if no click arrived.
            ++clicks_seen;
            EXPECT_FALSE(apc.changed);  // the radio itself changes nothing
            choice = 1;
        }
    });
    ui.click(centre_of("APC"));
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(clicks_seen, 1);
    ui.click(centre_of("UPC"));
    EXPECT_EQ(choice, 0);
}

TEST_F(WidgetTest, TabStripClickSelectsTheTabAndSizesTabsByTheirLabels) {
    static constexpr std::array<std::string_view, 3> tabs{"View", "Events", "Instrument catalogue"};
    int selected = 0;
    host([&] { tab_strip(palette, tabs, selected); });
    const auto view = recorded_widget("View");
    const auto events = recorded_widget("Events");
    const auto long_tab = recorded_widget("Instrument catalogue");
    ASSERT_TRUE(view && events && long_tab);
    EXPECT_FLOAT_EQ(view->max.x - view->min.x, 58.0f);             // 7 * 4 + 28 < 58
    EXPECT_FLOAT_EQ(events->max.x - events->min.x, 70.0f);         // 7 * 6 + 28
    EXPECT_FLOAT_EQ(long_tab->max.x - long_tab->min.x, 168.0f);    // 7 * 20 + 28
    EXPECT_FLOAT_EQ(view->max.y - view->min.y, 36.0f);
    EXPECT_FLOAT_EQ(events->min.x - view->max.x, 2.0f);            // 2 apart

    // The rectangles measured at the start serve for all the clicks. This relies on tab sizes
    // depending on the labels alone, so that a new selection moves nothing.
    ui.click(events->centre());
    EXPECT_EQ(selected, 1);
    ui.click(long_tab->centre());
    EXPECT_EQ(selected, 2);

    // An index past the last tab is left alone until a tab is clicked.
    selected = 7;
    ui.frames(2);
    EXPECT_EQ(selected, 7);
    ui.click(view->centre());
    EXPECT_EQ(selected, 0);
}

// Vertices of the last frame painted in `colour`.
int vertices_in(Rgba colour) {
    int n = 0;
    // ImGui hands out draw data only between the end of one frame and the start of the next, so
    // call this after a frame, not inside a host lambda. Without data the loop does not run and
    // the count is 0.
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; data != nullptr && i < data->CmdListsCount; ++i) {
        // The packed colour must match in full, alpha included. The transparent outer vertices of
        // an anti-aliased edge are therefore not counted.
        for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) n += v.col == colour.packed() ? 1 : 0;
    }
    return n;
}

TEST_F(WidgetTest, TabStripWithAnIndexPastTheEndMarksNoTab) {
    static constexpr std::array<std::string_view, 2> tabs{"Main", "Parameters"};
    int selected = 1;
    host([&] { tab_strip(palette, tabs, selected); });
    ui.frame();
    // This positive count comes first to show that the accent is found when a tab is selected.
    // Without it, the zero below could just mean that the wrong colour was being looked for.
    EXPECT_GT(vertices_in(palette.accent), 0);  // the selected tab's bar
    selected = 2;
    // A new frame is needed after changing selected, since the vertices counted are those of the
    // last frame painted. Index 2 is the first one past a strip of two tabs.
    ui.frame();
    EXPECT_EQ(vertices_in(palette.accent), 0);
    EXPECT_EQ(selected, 2);
}

TEST_F(WidgetTest, EnterPressedNeedsFocusAndNoOpenPopup) {
    bool enter_seen = false;
    bool open_popup = false;
    host([&] {
        // The flag latches, because a key press may span several frames and only one of them
        // reports it. It has to be cleared by hand before each new check.
        enter_seen = enter_seen || enter_pressed();
        themed_button(palette, "Focus me");
        // OpenPopup needs a current window and the same ID scope as BeginPopup, so the test body
        // sets a flag and the call is made inside the frame. Clearing the flag at once makes it a
        // single request.
        if (open_popup) {
            ImGui::OpenPopup("list");
            open_popup = false;
        }
        if (ImGui::BeginPopup("list")) {
            ImGui::TextUnformatted("item");
            ImGui::EndPopup();
        }
    });
    // Nothing holds the focus yet.
    ui.press(key::Enter);
    EXPECT_FALSE(enter_seen);

    ui.click(centre_of("Focus me"));  // a click gives the button the focus
    ASSERT_NE(ImGui::GetFocusID(), 0u);
    ui.press(key::Enter);
    EXPECT_TRUE(enter_seen);

    enter_seen = false;
    ui.press(key::KeypadEnter);
    EXPECT_TRUE(enter_seen);

    enter_seen = false;
    open_popup = true;
    ui.frame();
    // Enter was seen twice before the popup opened, so this assertion pins the change in the last
    // check on the popup.
    ASSERT_TRUE(ui.any_popup_open());
    ui.press(key::Enter);
    EXPECT_FALSE(enter_seen);
}

TEST_F(WidgetTest, FooterPrimaryTakesFreeFocusAndAnswersEnterOnlyWhileEnabled) {
    bool enabled = false;
    int primary_clicks = 0;
    int cancel_clicks = 0;
    host([&] {
        // With item spacing at zero the style adds no gap of its own, so the 6 px measured at the
        // end come from the footer. The pop has to follow in the same frame to keep the style
        // stack balanced.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
        const FooterClicks f = dialog_footer(palette, "", "Rename", true, enabled);
        ImGui::PopStyleVar();
        // Clicks are summed over frames rather than latched, so one key press answered twice would
        // show up as 2.
        primary_clicks += f.primary ? 1 : 0;
        cancel_clicks += f.cancel ? 1 : 0;
    });
    ui.frame();
    // Disabled: no focus, a click does nothing, Enter and Space do nothing.
    EXPECT_EQ(ImGui::GetFocusID(), 0u);
    const auto rename = recorded_widget("Rename");
    ASSERT_TRUE(rename.has_value());
    EXPECT_FALSE(rename->enabled);
    EXPECT_GE(rename->max.x - rename->min.x, 82.0f);
    EXPECT_GE(rename->max.y - rename->min.y, 34.0f);
    ui.click(rename->centre());
    ui.press(key::Enter);
    ui.press(key::Space);
    EXPECT_EQ(primary_clicks, 0);
    EXPECT_EQ(ImGui::GetFocusID(), 0u);

    // Enabled: it takes the free focus, and Enter presses it once.
    enabled = true;
    ui.frame();
    const auto enabled_rect = recorded_widget("Rename");
    ASSERT_TRUE(enabled_rect && enabled_rect->enabled);
    // Nobody clicked the button since it was enabled: the footer itself claimed the focus during
    // that one frame, because no other widget held it.
    EXPECT_EQ(ImGui::GetFocusID(), enabled_rect->id);
    ui.press(key::Enter);
    EXPECT_EQ(primary_clicks, 1);
    ui.press(key::Space);
    EXPECT_EQ(primary_clicks, 2);

    // Cancel sits 6 to the left of the primary.
    const auto cancel = recorded_widget("Cancel");
    ASSERT_TRUE(cancel.has_value());
    EXPECT_FLOAT_EQ(enabled_rect->min.x - cancel->max.x, 6.0f);
    ui.click(cancel->centre());
    EXPECT_EQ(cancel_clicks, 1);
    EXPECT_EQ(primary_clicks, 2);
}

TEST_F(WidgetTest, PrimaryLeavesFocusHeldElsewhereAlone) {
    std::string name = "Fibre 7";
    int primary_clicks = 0;
    // The primary is enabled here from the first frame, so it may hold the focus until the field
    // is clicked. What matters is that it does not take it back afterwards.
    host([&] {
        framed_text_edit(palette, name, 300, std::nullopt, "", "##name");
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
        primary_clicks += dialog_footer(palette, "", "Apply", true, true).primary ? 1 : 0;
        ImGui::PopStyleVar();
    });
    const auto field = recorded_widget("##name");
    ASSERT_TRUE(field.has_value());
    ui.click(field->centre());
    ui.frame();
    const ImGuiID field_focus = ImGui::GetFocusID();
    ui.frames(2);
    EXPECT_EQ(ImGui::GetFocusID(), field_focus);  // not taken over by the primary
    ui.type_text("x");
    // The field is 300 - 18 = 282 wide and the short name ends well before its centre. The click
    // therefore puts the caret after the last character, and the x is appended.
    EXPECT_EQ(name, "Fibre 7x");
    EXPECT_EQ(primary_clicks, 0);
}

TEST_F(WidgetTest, FramedTextEditGivesTheFieldItsWidthBesideTheUnit) {
    std::string value;
    host([&] {
        framed_text_edit(palette, value, 200, std::string_view("dB"), "hint", "##with");
        framed_text_edit(palette, value, 200, std::nullopt, "hint", "##without");
        framed_text_edit(palette, value, 60, std::string_view("dB"), "hint", "##narrow");
    });
    const auto with = recorded_widget("##with");
    const auto without = recorded_widget("##without");
    const auto narrow = recorded_widget("##narrow");
    ASSERT_TRUE(with && without && narrow);
    // 18 is the 1 px stroke plus the 8 px margin on both sides, 2 * (1 + 8), and the unit takes
    // another 34. That leaves 200 - 18 - 34 = 148 for the field.
    EXPECT_FLOAT_EQ(with->max.x - with->min.x, 200 - 18 - 34);
    EXPECT_FLOAT_EQ(without->max.x - without->min.x, 200 - 18);
    // The same sum would give 60 - 18 - 34 = 8, so the minimum field width of 24 applies instead.
    EXPECT_FLOAT_EQ(narrow->max.x - narrow->min.x, 24);
    // The field starts inside the 1 px stroke and the 8 px margin.
    EXPECT_FLOAT_EQ(with->min.x, 40 + 1 + 8);
}

TEST_F(WidgetTest, DialogHeaderCloseBoxAnswersAClick) {
    int closes = 0;
    host([&] { closes += dialog_header(palette, "Rename trace", "") ? 1 : 0; });
    const auto close = recorded_widget("##header_close");
    ASSERT_TRUE(close.has_value());
    // With its right end at 1200 - 16 = 1184, a box 26 wide starts at 1158.
    EXPECT_FLOAT_EQ(close->max.x - close->min.x, 26.0f);
    // The close box ends 16 before the band's right end.
    EXPECT_FLOAT_EQ(close->max.x, 1200.0f - 16.0f);
    ui.click(close->centre());
    EXPECT_EQ(closes, 1);
}

TEST_F(WidgetTest, ToolButtonIsClickable) {
    int clicks = 0;
    host([&] { clicks += tool_button(palette, "Open", IconKind::Open, ToolButtonStyle::Normal).clicked; });
    const auto button = recorded_widget("Open");
    ASSERT_TRUE(button.has_value());
    EXPECT_FLOAT_EQ(button->max.x - button->min.x, 56.0f);
    EXPECT_FLOAT_EQ(button->max.y - button->min.y, 48.0f);
    ui.click(button->centre());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

// Frames, buttons and boxes of fractional size keep their 1-pixel outlines on
// single pixel columns and rows, not smeared over two at half contrast.
TEST_F(WidgetTest, OutlinesOfFractionalSizeStayOnePixelWide) {
    bool ticked = false;
    host([&] {
        { FramedRegion frame(std::nullopt, palette.border, 0.0f, {0, 0, 10, 10}, 100.5f); }
        // Fixed positions keep the three controls apart, so the pixels sampled around one never
        // belong to another. The frame is closed by its inner braces before the button is placed.
        ImGui::SetCursorScreenPos(ImVec2(40, 100));
        themed_button(palette, "Wide 1");
        ImGui::SetCursorScreenPos(ImVec2(40, 160));
        painted_checkbox(palette, ticked, "Box");
    });
    const test::Picture pic = test::rasterize_last_frame(palette.background);
    // The widgets start at x = 40, so this pixel shows bare window. Sampling it spares the test
    // from assuming which palette colour the host uses.
    const Rgba window = pic.at(20, 20);  // the host window's own fill
    // The frame: 40 .. 140.5 across, 40 .. 62 down; its edges on whole pixels.
    for (const auto& [x, y] : {std::pair{40, 50}, std::pair{140, 50}, std::pair{90, 40}, std::pair{90, 61}}) {
        EXPECT_EQ(pic.at(x, y), palette.border) << x << "," << y;
    }
    // These are the neighbours on both sides of each edge. An outline smeared over two columns or
    // rows would tint at least one of them.
    for (const auto& [x, y] : {std::pair{41, 50}, std::pair{139, 50}, std::pair{141, 50}, std::pair{90, 41},
                              std::pair{90, 60}, std::pair{90, 62}}) {
        EXPECT_EQ(pic.at(x, y), window) << x << "," << y;
    }
    // The button's right edge and the box's top edge: one pixel of outline
    // between pixels of fill on one side and the window on the other.
    const auto button = recorded_widget("Wide 1");
    ASSERT_TRUE(button.has_value());
    // The maximum is exclusive, so the last covered column is one less than the rounded edge: a
    // right edge at 140.5 rounds to 141 and gives column 140.
    const int right = static_cast<int>(std::lround(button->max.x)) - 1;
    const int mid = static_cast<int>(button->centre().y);
    EXPECT_EQ(pic.at(right, mid), palette.border);
    EXPECT_EQ(pic.at(right - 1, mid), palette.surface_raised);
    EXPECT_EQ(pic.at(right + 1, mid), window);
    const auto box = recorded_widget("Box");
    ASSERT_TRUE(box.has_value());
    int top = -1;
    // The box's offset inside the 22 px high widget is not assumed. The scan goes down a column
    // that crosses the box and stops at the first pixel that is not window.
    for (int y = static_cast<int>(box->min.y); y < static_cast<int>(box->max.y) && top < 0; ++y) {
        if (pic.at(static_cast<int>(box->min.x) + 7, y) != window) top = y;
    }
    // The first differing row must already have the full outline colour, as a smeared edge would
    // begin with a blend. The row below is plain fill because the box is not ticked.
    EXPECT_EQ(pic.at(static_cast<int>(box->min.x) + 7, top), palette.border_strong);
    EXPECT_EQ(pic.at(static_cast<int>(box->min.x) + 7, top + 1), palette.background);
}

TEST_F(WidgetTest, EmptyTextWithoutDataMeasuresAndDrawsAsNothing) {
    ImVec2 size{-1.0f, -1.0f};
    host([&] {
        // A default string_view has a null data pointer as well as length 0, unlike an empty
        // literal. Text code that passes begin and end pointers on to ImGui must cope with both
        // being null.
        const std::string_view none;
        size = text_size({FontFamily::Proportional, 13.0f}, none);
        draw_text(ImGui::GetWindowDrawList(), {FontFamily::Proportional, 13.0f}, ImVec2(0, 0), palette.text, none);
        text_line({FontFamily::Proportional, 13.0f}, palette.text, none);
        wrapped_text({FontFamily::Proportional, 13.0f}, palette.text, none, 100.0f);
    });
    // The size started at -1, so a 0 here shows that the lambda ran and measured. The three
    // drawing calls have no expectation of their own; they only have to return.
    EXPECT_EQ(size.x, 0.0f);
}

}  // namespace
}  // namespace rv
