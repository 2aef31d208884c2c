#include "src/window/central_area.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "src/app/viewer_app.h"
#include "src/theme/theme.h"
#include "tests/app/support/panel_host.h"
#include "tests/app/support/soft_raster.h"

namespace rv {
namespace {

float sum6(const EventColumns& c) { return std::accumulate(c.widths.begin(), c.widths.end(), 0.0f); }

TEST(EventColumns, BaseWidthsFrom652On) {
    const std::array<float, 6> base = {118, 34, 96, 78, 106, 92};
    for (const float a : {652.0f, 900.0f}) {
        const EventColumns c = event_columns(a);
        EXPECT_FLOAT_EQ(c.gap, 6.0f) << a;
        for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(c.widths[i], base[i]) << a << " column " << i;
        EXPECT_FLOAT_EQ(c.comment_width, a - 580.0f) << a;
        EXPECT_FLOAT_EQ(event_column_width(c, 6), c.comment_width);
        EXPECT_FLOAT_EQ(event_column_width(c, 1), 34.0f);
    }
    const EventColumns c = event_columns(652.0f);
    const std::array<float, 7> starts = {10, 134, 174, 276, 360, 472, 570};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(c.starts[i], starts[i]) << i;
}

TEST(EventColumns, ScaledBelow652) {
    struct Case {
        float a, gap, min_comment, scale;
    };
    const Case cases[] = {
        {620.0f, 6.0f, 72.0f, 492.0f / 524.0f},
        {400.0f, 4.0f, 54.0f, 302.0f / 524.0f},
        {520.0f, 4.0f, 72.0f, 404.0f / 524.0f},
    };
    for (const Case& k : cases) {
        const EventColumns c = event_columns(k.a);
        EXPECT_FLOAT_EQ(c.gap, k.gap) << k.a;
        EXPECT_NEAR(c.widths[0], 118.0f * k.scale, 1e-4) << k.a;
        EXPECT_NEAR(c.widths[4], 106.0f * k.scale, 1e-4) << k.a;
        EXPECT_NEAR(c.comment_width, std::max(k.a - (6 * k.gap + sum6(c) + 20.0f), k.min_comment), 1e-4) << k.a;
        EXPECT_GE(c.comment_width, k.min_comment) << k.a;
    }
    // At 400 the number column would be 19.6 wide and is held at 20.
    EXPECT_FLOAT_EQ(event_columns(400.0f).widths[1], 20.0f);
    EXPECT_NEAR(event_columns(400.0f).comment_width, 54.0f, 1e-3);
}

TEST(EventColumns, NarrowAndBrokenWidthsKeep320) {
    for (const float a : {319.0f, 0.0f, -50.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const EventColumns c = event_columns(a);
        EXPECT_FLOAT_EQ(c.table_width, 320.0f) << a;
        EXPECT_FLOAT_EQ(c.widths[0], event_columns(320.0f).widths[0]) << a;
    }
}

Trace spaced(double spacing, std::int64_t zero = 0) {
    Trace t;
    t.header.sample_spacing_m = spacing;
    t.zero.index = zero;
    return t;
}

TEST(EventRowTexts, KilometresAndDashes) {
    TraceEvent e;
    e.number = 7;
    e.sample_index = 12345;
    e.loss_db = 0.1234;
    e.comment = "splice tray 3";
    EXPECT_EQ(event_row_texts(spaced(0.5), e),
              (std::array<std::string, 6>{"7", "6.173", "0.123", "—", "—", "splice tray 3"}));
    e.reflectance_db = -45.26;
    e.slope_db_km = 0.3456;
    const auto t = event_row_texts(spaced(2.0), e);
    EXPECT_EQ(t[1], "24.690");
    EXPECT_EQ(t[3], "-45.3");
    EXPECT_EQ(t[4], "0.346");
    EXPECT_EQ(event_row_texts(spaced(0.0), e)[1], "0.000");
}

TEST(EventRowTexts, DistanceCountsFromTheZeroPoint) {
    TraceEvent e;
    const struct {
        std::uint64_t index;
        std::int64_t zero;
        const char* km;
    } cases[] = {
        {12345, 2345, "5.000"},   // a launch fibre of 2345 samples in front
        {2345, 2345, "0.000"},    // on the fibre's start
        {345, 2345, "-1.000"},    // in the launch fibre
        {100, -1000, "0.550"},    // trimmed in front of the start
    };
    for (const auto& c : cases) {
        e.sample_index = c.index;
        EXPECT_EQ(event_row_texts(spaced(0.5, c.zero), e)[1], c.km) << c.index << " " << c.zero;
    }
}

// The central area hosted at (300, 100), 580 x 500: the table panel is the
// bottom 190 (y 410..600); inside its margin of 3 the header takes y 413..443
// and event row i spans y 443 + 29 i .. 472 + 29 i.
class CentralArea : public test::PanelHost {
public:
    void SetUp() override {
        PanelHost::SetUp();
        const std::size_t i = app_test::add_opened(app, app_test::sample_trace(), DocumentOrigin::Foreign);
        app.traces[i].trace.events.resize(3);
        app.traces[i].trace.events[1].kind = EventKind::Splice;
        app.traces[i].trace.events[1].sample_index = 40;
        app.traces[i].trace.events[2].kind = EventKind::End;
        app.traces[i].trace.events[2].sample_index = 99;
        app.select_trace(i);
        host(ImVec2(300, 100), ImVec2(580, 500), [this] { show_central_area(app, pending, palette); });
        ui.frame();
    }
    static ImVec2 row(std::size_t i) { return ImVec2(500, 457.5f + 29.0f * static_cast<float>(i)); }

    std::optional<CommandRequest> pending;
};

TEST_F(CentralArea, AClickSelectsTheEventWithoutOpeningTheDialog) {
    ui.click(row(1));
    EXPECT_EQ(app.selected_event, std::optional<std::size_t>(1));
    EXPECT_FALSE(app.event_dialog.open);
    ui.click(row(2));
    EXPECT_EQ(app.selected_event, std::optional<std::size_t>(2));
    EXPECT_FALSE(pending.has_value());
}

TEST_F(CentralArea, ADoubleClickSelectsAndOpensTheEventDialogOnce) {
    int opened = 0;
    ui.attach([&, body = [this] { show_central_area(app, pending, palette); }] {
        ImGui::SetNextWindowPos(ImVec2(300, 100));
        ImGui::SetNextWindowSize(ImVec2(580, 500));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("panel_host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImGui::PopStyleVar();
        body();
        ImGui::End();
        // Closed again at once, so that every opening counts.
        if (app.event_dialog.open) ++opened;
        app.event_dialog.open = false;
    });
    ui.double_click(row(2));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(app.selected_event, std::optional<std::size_t>(2));
    EXPECT_EQ(app.event_dialog.mode, EventDialogMode::Properties);
    EXPECT_EQ(app.event_dialog.target, std::optional<std::size_t>(2));
    EXPECT_FALSE(pending.has_value());
}

TEST_F(CentralArea, AHiddenTableKeepsTheSelectedEventAndGivesTheGraphTheWholeArea) {
    ui.click(row(1));
    ASSERT_EQ(app.selected_event, std::optional<std::size_t>(1));
    app.event_table_visible = false;
    ui.frame();
    const ViewWindow before = app.view;
    ui.click(row(0));  // now inside the graph: moves a cursor, not the selection
    EXPECT_EQ(app.selected_event, std::optional<std::size_t>(1));
    EXPECT_NE(app.view, before);
}

// With more events than the table shows, the rows and their columns take the
// room beside the scroll bar: a row's line ends where the bar begins, and a
// long comment is cut with "…" inside its column instead of running on under
// the bar.
TEST_F(CentralArea, RowsStopAtTheScrollBar) {
    install_theme(ImGui::GetCurrentContext(), true);
    Trace& t = app.traces[0].trace;
    t.events.resize(12);
    for (std::size_t i = 0; i < t.events.size(); ++i) {
        t.events[i].sample_index = i;
        t.events[i].comment = std::string(200, 'W');  // runs past the row's end
    }
    ui.frames(3);
    const ImGuiWindow* rows = nullptr;
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        if (std::string_view(w->Name).find("events_scroll") != std::string_view::npos) rows = w;
    }
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(rows->ScrollbarY);
    const ImRect bar = ImGui::GetWindowScrollbarRect(const_cast<ImGuiWindow*>(rows), ImGuiAxis_Y);
    const test::Picture pic = test::rasterize_last_frame(palette.background);
    const int inside = static_cast<int>(bar.Min.x) - 2;
    const int under = static_cast<int>(bar.Min.x);  // the bar's edge, beside its handle
    for (int i = 0; i < 5; ++i) {
        const int line = 443 + 29 * (i + 1) - 1;  // the row's bottom line
        EXPECT_EQ(pic.at(inside, line), palette.border) << "row " << i;
        EXPECT_NE(pic.at(under, line), palette.border) << "row " << i;
        // The row's right margin, just left of the bar, holds no text.
        for (int y = line - 28; y < line; ++y) {
            for (int x = inside - 7; x <= inside; ++x) {
                EXPECT_EQ(pic.at(x, y), palette.surface) << "row " << i << " at " << x << "," << y;
            }
        }
    }
}

// The selected event's row looks like the sidebar's selected trace: the weak
// accent over the row and the accent bar along the table's left edge; a row
// only pointed at keeps the hover fill; other rows stay on the surface.
TEST_F(CentralArea, TheSelectedRowCarriesTheSelectionLookAndAHoveredRowTheHoverFill) {
    for (const bool dark : {true, false}) {
        install_theme(ImGui::GetCurrentContext(), dark);
        palette = Palette::for_mode(dark);
        app.selected_event = 1;
        ui.move(row(2));
        ui.frame();
        const test::Picture pic = test::rasterize_last_frame(palette.background);
        test::keep_picture(pic, dark ? "event_rows_dark" : "event_rows_light");
        const int left = 303;  // the table's left edge, inside the panel's margin
        const int empty = 860;  // in the comment column, which is empty here
        auto mid = [](std::size_t i) { return static_cast<int>(row(i).y); };
        for (int x = left; x < left + 3; ++x) EXPECT_EQ(pic.at(x, mid(1)), palette.accent) << dark << " x " << x;
        EXPECT_EQ(pic.at(left + 3, mid(1)), palette.accent_weak) << dark;
        EXPECT_EQ(pic.at(empty, mid(1)), palette.accent_weak) << dark;
        EXPECT_EQ(pic.at(left, mid(2)), palette.surface_raised) << dark << " no bar on the hovered row";
        EXPECT_EQ(pic.at(empty, mid(2)), palette.surface_raised) << dark;
        EXPECT_EQ(pic.at(left, mid(0)), palette.surface) << dark;
        EXPECT_EQ(pic.at(empty, mid(0)), palette.surface) << dark;
    }
}

// A comment cut to its column shows whole while its cell is pointed at; the
// other cells of the row, and a comment that fits, show nothing more.
TEST_F(CentralArea, ACutCommentShowsWholeWhileItsCellIsPointedAt) {
    const std::string whole = "splice tray 3, cassette 12, fibre 7 of 24, spliced again after the repair";
    app.traces[0].trace.events[1].comment = whole;
    app.traces[0].trace.events[2].comment = "end";
    auto shown_whole = [&](ImVec2 at, const std::string& text) {
        ui.move(at);
        set_widget_recording(true);
        ui.frame();
        const auto& texts = recorded_texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    const float comment_x = 303.0f + event_columns(574.0f).starts[6] + 20.0f;
    install_theme(ImGui::GetCurrentContext(), true);
    EXPECT_TRUE(shown_whole(ImVec2(comment_x, row(1).y), whole));
    test::keep_picture(test::rasterize_last_frame(palette.background), "cut_comment_dark");
    EXPECT_FALSE(shown_whole(ImVec2(330, row(1).y), whole)) << "the kind cell";
    EXPECT_FALSE(shown_whole(ImVec2(comment_x, row(2).y), "end"));
}

// The hover text of a cut comment wraps at about 60 characters (of the
// monospace cells) instead of running across the window; a comment of fewer
// characters stays on one line.
TEST_F(CentralArea, ACutCommentsHoverTextWrapsAtSixtyCharacters) {
    const TextStyle cell{FontFamily::Monospace, 11.0f};
    const float ch = text_size(cell, "0").x;
    const float line = text_size(cell, "0").y;
    const float comment_x = 303.0f + event_columns(574.0f).starts[6] + 20.0f;
    struct Case {
        std::string comment;
        int lines;  // at the least
        bool one_line;
    };
    std::string words;
    while (words.size() < 400) words += "fibre " + std::to_string(words.size()) + " spliced again; ";
    const Case cases[] = {
        {std::string(40, 'W'), 1, true},      // cut by its column, 40 characters wide
        {words, 6, false},                    // 400 characters
        {std::string(300, 'x'), 5, false},  // no space to break at
    };
    for (const Case& c : cases) {
        app.traces[0].trace.events[1].comment = c.comment;
        ui.move(ImVec2(comment_x, row(1).y));
        ui.frames(2);
        const auto tip = ui.window_rect("##Tooltip_00");
        ASSERT_TRUE(tip.has_value()) << c.comment;
        if (c.comment == words) test::keep_picture(test::rasterize_last_frame(palette.background), "comment_wrapped");
        // Inside the hover text's margin on all four sides.
        const float width = tip->z - tip->x - 2 * MENU_MARGIN;
        const float height = tip->w - tip->y - 2 * MENU_MARGIN;
        EXPECT_LE(width, 60 * ch + 1) << c.comment;
        if (c.one_line) {
            EXPECT_LT(height, 2 * line) << c.comment;
        } else {
            EXPECT_GE(height, static_cast<float>(c.lines) * line) << c.comment;
            EXPECT_GT(width, 50 * ch) << c.comment;
        }
    }
}

// The rows show y 443..597 (the panel's bottom margin below): five whole rows
// and part of a sixth. Whenever the selection changes, the table scrolls just
// enough to show the selected row whole; while it stays, the table stays where
// the user scrolled it. A row selected in the frame the rows first outgrow the
// table (the area cannot yet scroll in its first frame) is shown a frame later.
TEST_F(CentralArea, TheTableScrollsJustEnoughToShowTheSelectedRow) {
    constexpr float TOP = 443.0f;
    constexpr float BOTTOM = 597.0f;
    app.traces[0].trace.events.resize(30);
    for (std::size_t i = 0; i < 30; ++i) app.traces[0].trace.events[i].sample_index = i;
    app.selected_event = 22;
    ui.frames(2);
    const auto first = recorded_widget("##selected_event");
    ASSERT_TRUE(first.has_value());
    EXPECT_FLOAT_EQ(first->min.y, BOTTOM - 29.0f);
    struct Step {
        std::optional<std::size_t> select;
        float top;  // where the selected row's top lies after the frame
    };
    const Step steps[] = {
        {0, TOP},                     // in view: nothing moves
        {4, TOP + 4 * 29.0f},         // in view
        {20, BOTTOM - 29.0f},         // below: its bottom at the view's bottom
        {18, BOTTOM - 29.0f - 58.0f},  // in view again: nothing moves
        {29, BOTTOM - 29.0f},         // the last row
        {3, TOP},                     // above: its top at the view's top
        {std::nullopt, 0},            // none: nothing moves
        {5, TOP + 2 * 29.0f},
    };
    for (const Step& s : steps) {
        app.selected_event = s.select;
        ui.frame();
        if (!s.select) continue;
        const auto r = recorded_widget("##selected_event");
        ASSERT_TRUE(r.has_value()) << *s.select;
        EXPECT_FLOAT_EQ(r->min.y, s.top) << *s.select;
    }
    // Scrolled away by the wheel with the selection as it was: it stays away.
    ui.wheel(row(0), -5.0f);
    ui.frames(2);
    const auto r = recorded_widget("##selected_event");
    ASSERT_TRUE(r.has_value());
    EXPECT_LT(r->max.y, TOP);
}

TEST_F(CentralArea, EmptyStatesDrawFinite) {
    app.traces[0].trace.events.clear();
    ui.frame();
    ui.click(row(0));
    EXPECT_FALSE(app.selected_event.has_value());
    EXPECT_TRUE(drawn_vertices_finite());
    app.selected.reset();
    ui.frame();
    ui.click(row(0));
    EXPECT_FALSE(app.selected_event.has_value());
    EXPECT_TRUE(drawn_vertices_finite());
}

}  // namespace
}  // namespace rv
