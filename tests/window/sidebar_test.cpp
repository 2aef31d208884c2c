#include "src/window/sidebar.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "src/app/viewer_app.h"
#include "src/window/app_update.h"
#include "src/platform/keys.h"
#include "src/theme/theme.h"
#include "tests/app/support/panel_host.h"

namespace rv {
namespace {

using K = SidebarAction::Kind;

TEST(SidebarNameLimit, FollowsTheWidthAndNeverDropsBelowEight) {
    struct Case {
        float width;
        std::size_t limit;
    };
    const Case cases[] = {
        {300.0f, 20},  // (300 - 164) / 6.6 = 20.6
        {272.0f, 16},  // 108 / 6.6 = 16.4
        {237.0f, 11},
        {204.0f, 8},   // 40 / 6.6 = 6 is raised to 8
        {120.0f, 8},
        {0.0f, 8},
        {std::numeric_limits<float>::quiet_NaN(), 8},
        {std::numeric_limits<float>::infinity(), 8},
    };
    for (const Case& c : cases) EXPECT_EQ(sidebar_name_limit(c.width), c.limit) << c.width;
}

class SidebarRows : public test::PanelHost {
public:
    std::size_t add(const std::string& name, bool modified) {
        const std::size_t i = app_test::add_opened(app, app_test::sample_trace(), DocumentOrigin::Foreign);
        app.traces[i].document.display_name = name;
        if (modified) app.traces[i].document.revision = 5;
        app.sync_modified_flag(i);
        return i;
    }
};

TEST_F(SidebarRows, NamesAreCutAtTheLimitAndTheModifiedMarkCounts) {
    struct Case {
        std::string name;
        bool modified;
        std::size_t limit;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"abcdefghij", false, 10, "abcdefghij"},         // exactly the limit: whole
        {"abcdefghijk", false, 10, "abcdefghi…"},        // one more: limit - 1 and "…"
        {"abcdefgh", true, 10, "abcdefgh *"},            // the mark makes it exactly 10
        {"abcdefghi", true, 10, "abcdefghi…"},           // ... or one too many
        {"abcdefghijklmnop", false, 3, "abcdefg…"},      // never fewer than 8
        {"päßwörter-ü", false, 10, "päßwörter…"},        // characters, not bytes
    };
    for (const Case& c : cases) {
        const std::size_t i = add(c.name, c.modified);
        EXPECT_EQ(sidebar_row_name(app, i, c.limit), c.shown) << c.name;
    }
}

TEST(SidebarTexts, WavelengthAndLengthInTheDisplayUnit) {
    Trace t = app_test::sample_trace(24691, 0.5);  // end of fibre at sample 24690: 12345 m
    t.header.wavelength_nm = 1310;
    EXPECT_EQ(sidebar_wavelength_text(t), "1310 nm");
    EXPECT_EQ(sidebar_length_text(t, "km"), "12.345 km");
    EXPECT_EQ(sidebar_length_text(t, "m"), "12345.000 m");
    const Trace empty;
    EXPECT_EQ(sidebar_length_text(empty, "km"), "0.000 km");
    // From where the fibre starts: 690 samples of launch fibre in front.
    t.zero.index = 690;
    EXPECT_EQ(sidebar_length_text(t, "km"), "12.000 km");
}

// The sidebar hosted at (0, 100), 300 x 400: the header is 26 high, so row i
// spans y 126 + 34 i .. 160 + 34 i.
class SidebarInput : public SidebarRows {
public:
    void SetUp() override {
        SidebarRows::SetUp();
        add("first.sor", false);
        add("second.sor", true);
        add("third.sor", false);
        host(ImVec2(0, 100), ImVec2(300, 400), [this] {
            const auto r = show_trace_sidebar(app, palette);
            if (r) actions.push_back(*r);
        });
        ui.frame();
    }
    static ImVec2 row(std::size_t i) { return ImVec2(150, 143 + 34.0f * static_cast<float>(i)); }

    std::vector<SidebarAction> actions;
};

TEST_F(SidebarInput, APrimaryClickSelectsTheRowASecondaryClickOnlyOpensItsMenu) {
    ui.click(row(1));
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], (SidebarAction{K::Select, 1}));
    EXPECT_FALSE(app.selected == 1u) << "the sidebar itself changes nothing";

    actions.clear();
    ui.click(row(2), 1);
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(ui.any_popup_open());
}

TEST_F(SidebarInput, EachContextMenuItemGivesItsActionForItsRow) {
    struct Case {
        const char* item;
        SidebarAction want;
    };
    const Case cases[] = {
        {"Rename…", {K::Rename, 2}},         {"Duplicate SOR", {K::Duplicate, 2}},
        {"Edit parameters…", {K::EditParameters, 2}}, {"Save", {K::Save, 2}},
        {"Save as…", {K::SaveAs, 2}},        {"Save all", {K::SaveAll, 0}},
    };
    for (const Case& c : cases) {
        actions.clear();
        ui.click(row(2), 1);
        ASSERT_TRUE(ui.any_popup_open()) << c.item;
        ui.frame();
        ui.click(centre_of(c.item));
        ASSERT_EQ(actions.size(), 1u) << c.item;
        EXPECT_EQ(actions[0], c.want) << c.item;
        EXPECT_FALSE(ui.any_popup_open()) << c.item << " closes the menu";
    }
}

TEST_F(SidebarInput, NoTracesShowsTheHintAndReportsNothing) {
    app.traces.clear();
    ui.click(row(0));
    ui.click(row(1), 1);
    EXPECT_TRUE(actions.empty());
    EXPECT_FALSE(ui.any_popup_open());
    EXPECT_TRUE(drawn_vertices_finite());
}

// Through the whole frame: the action the sidebar returns is carried out in
// the same frame by the per-frame update.
TEST_F(SidebarRows, ActionsReachThePerFrameUpdate) {
    add("first.sor", false);
    add("second.sor", false);
    app.viewport = &ui.viewport();
    ui.attach([this] { app_update(app); });
    ui.frames(2);
    const auto rect = ui.window_rect("trace_sidebar");
    ASSERT_TRUE(rect.has_value());
    const ImVec2 second_row(rect->x + 100.0f, rect->y + 26.0f + 34.0f + 17.0f);
    ui.click(second_row);
    EXPECT_EQ(app.selected, std::optional<std::size_t>(1));

    ui.click(ImVec2(rect->x + 100.0f, rect->y + 26.0f + 17.0f), 1);
    ui.frame();
    ui.click(centre_of("Rename…"));
    ASSERT_TRUE(app.rename_dialog.has_value());
    EXPECT_EQ(app.rename_dialog->trace, 0u);
    EXPECT_EQ(app.rename_dialog->name, "first.sor");
    EXPECT_EQ(app.selected, std::optional<std::size_t>(1)) << "a secondary click does not select";
}

// The row's context menu has the inner margin and the item spacing of the
// menu bar's menus, although the rows it belongs to are laid out without
// spacing.
TEST_F(SidebarRows, ContextMenuIsSpacedLikeTheMenus) {
    add("first.sor", false);
    app.viewport = &ui.viewport();
    ui.attach([this] { app_update(app); });
    ui.frames(2);
    struct Layout {
        float inset = 0;  // of the first item from the menu window's left and top
        float top = 0;
        float pitch = 0;  // from one item to the next
    };
    auto layout_of = [this](const char* first, const char* second) {
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        EXPECT_FALSE(g.OpenPopupStack.empty());
        const ImGuiWindow* menu = g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window;
        const auto a = recorded_widget(first);
        const auto b = recorded_widget(second);
        EXPECT_TRUE(menu && a && b) << first;
        if (!menu || !a || !b) return Layout{};
        return Layout{a->min.x - menu->Pos.x, a->min.y - menu->Pos.y, b->min.y - a->min.y};
    };

    ui.click(centre_of("File"));
    set_widget_recording(true);
    ui.frame();
    const Layout menus = layout_of("Create trace", "Open trace");
    ui.press(key::Escape);
    ui.frames(2);

    const auto rect = ui.window_rect("trace_sidebar");
    ASSERT_TRUE(rect.has_value());
    ui.click(ImVec2(rect->x + 100.0f, rect->y + 26.0f + 17.0f), 1);
    set_widget_recording(true);
    ui.frame();
    const Layout context = layout_of("Rename…", "Duplicate SOR");
    // An item spans its line and half the spacing on either side of it.
    const ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_FLOAT_EQ(menus.inset, MENU_MARGIN - style.ItemSpacing.x / 2);
    EXPECT_GE(menus.pitch, ImGui::GetFontSize() + style.ItemSpacing.y);
    EXPECT_FLOAT_EQ(context.inset, menus.inset);
    EXPECT_FLOAT_EQ(context.top, menus.top);
    EXPECT_FLOAT_EQ(context.pitch, menus.pitch);
}

}  // namespace
}  // namespace rv
