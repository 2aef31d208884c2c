/*
 * Checks the window geometry functions on plain numbers, so no window, monitor or pointer is
 * needed. Each test walks a table of cases and compares the result exactly, streaming the inputs
 * or a description so that a failing row can be told apart. The cases follow a window through its
 * life: placed in the work area at first, assigned to a monitor, resized by its edges, and dragged
 * out of the maximised state. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "src/platform/window_edges.h"

namespace rv {
namespace {

// The bands are half-open: at scale 1 and width 1200, x = 3 is inside the left band and 4 is not,
// while 1196 is the first position of the right one. A corner needs the pointer in one edge's band
// and within the corner length of the adjoining edge, so (11, 2) gives left and top but (12, 2)
// only top. Positions outside the window give no edge.
TEST(WindowEdges, TheBandAlongEachEdgeAndCornerResizesAndIsInPoints) {
    struct Case {
        float scale;
        double x, y;
        unsigned edges;
    };
    // A window of 1200 x 660 points: 4 points of band, 12 of corner.
    const Case cases[] = {
        {1, 600, 300, EdgeNone},               {1, 0, 300, EdgeLeft},
        {1, 3, 300, EdgeLeft},                 {1, 4, 300, EdgeNone},
        {1, 1199, 300, EdgeRight},             {1, 1196, 300, EdgeRight},
        {1, 1195, 300, EdgeNone},              {1, 600, 0, EdgeTop},
        {1, 600, 659, EdgeBottom},             {1, 0, 0, EdgeLeft | EdgeTop},
        {1, 11, 2, EdgeLeft | EdgeTop},        {1, 12, 2, EdgeTop},
        {1, 2, 11, EdgeLeft | EdgeTop},        {1, 1199, 659, EdgeRight | EdgeBottom},
        {1, 1190, 658, EdgeRight | EdgeBottom}, {1, 1199, 0, EdgeRight | EdgeTop},
        {1, 0, 659, EdgeLeft | EdgeBottom},    {1, -1, 300, EdgeNone},
        {1, 1200, 300, EdgeNone},              {1, 600, 660, EdgeNone},
        // At 200 % the same window is 2400 x 1320 pixels: 8 pixels of band
        // (6 inside the right edge resizes), 24 of corner.
        {2, 2394, 600, EdgeRight},             {2, 2392, 600, EdgeRight},
        {2, 2391, 600, EdgeNone},              {2, 7, 600, EdgeLeft},
        {2, 600, 1313, EdgeBottom},            {2, 23, 1, EdgeLeft | EdgeTop},
        {2, 24, 1, EdgeTop},                   {2, 2376, 1319, EdgeRight | EdgeBottom},
        // At 150 %: 6 of band, 18 of corner.
        {1.5f, 1794, 400, EdgeRight},          {1.5f, 1793, 400, EdgeNone},
        {1.5f, 17, 985, EdgeLeft | EdgeBottom}, {1.5f, 18, 985, EdgeBottom},
        // A scale that cannot be one counts as 1.
        {0, 3, 300, EdgeLeft},                 {0, 4, 300, EdgeNone},
    };
    for (const Case& c : cases) {
        // The size in pixels must follow the same rule as edges_at, where a scale of 0 counts as
        // 1; otherwise those rows would test a window of zero width.
        const int w = static_cast<int>(1200 * (c.scale > 0 ? c.scale : 1));
        const int h = static_cast<int>(660 * (c.scale > 0 ? c.scale : 1));
        EXPECT_EQ(edges_at(c.x, c.y, w, h, c.scale), c.edges) << c.scale << ": " << c.x << ", " << c.y;
    }
}

TEST(WindowEdges, DraggedEdgesMoveTheOppositeOnesNeverBelowTheMinimum) {
    // The right edge is at 1300 and the bottom at 710; these must stay put when the left or top
    // edge is dragged.
    const WindowRect start{100, 50, 1200, 660};
    struct Case {
        unsigned edges;
        int dx, dy;
        WindowRect expected;
    };
    // Movement across an edge that is not dragged is ignored, as with dy = 40 in the first row.
    // When the minimum stops a left drag, x is derived from the fixed right edge: 1200 - 500 = 700
    // is raised to 1040, and x becomes 1300 - 1040 = 260, not 600.
    const Case cases[] = {
        {EdgeRight, 120, 40, {100, 50, 1320, 660}},
        {EdgeRight, -800, 0, {100, 50, 1040, 660}},
        {EdgeBottom, 9, -500, {100, 50, 1200, 560}},
        {EdgeLeft, -30, 0, {70, 50, 1230, 660}},
        {EdgeLeft, 500, 0, {260, 50, 1040, 660}},
        {EdgeTop, 0, 20, {100, 70, 1200, 640}},
        {EdgeTop, 0, 400, {100, 150, 1200, 560}},
        {EdgeRight | EdgeBottom, 10, 20, {100, 50, 1210, 680}},
        {EdgeLeft | EdgeTop, -10, -20, {90, 30, 1210, 680}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resized(start, c.edges, c.dx, c.dy, 1040, 560), c.expected) << c.edges << " " << c.dx << " " << c.dy;
    }
}

TEST(WindowPlacement, TheFirstWindowFitsTheWorkAreaKeepingItsAspect) {
    struct Case {
        const char* what;
        WindowRect want;
        WindowSize min;
        WindowRect area;
        WindowRect expected;
    };
    // The smaller of the two ratios shrinks both sides: 2256 / 2400 = 0.94 turns 1320 into 1240.8,
    // rounded to 1241. Position is corrected after size, and only as far as needed: 26 + 1891
    // still fits in 1920, so x stays 26 while y drops to 0.
    const Case cases[] = {
        {"fits: stays as the system put it", {100, 80, 1200, 660}, {1040, 560}, {0, 0, 1920, 1040}, {100, 80, 1200, 660}},
        {"200 % on 2256 x 1504: as wide as the screen, aspect kept", {0, 0, 2400, 1320}, {2080, 1120},
         {0, 0, 2256, 1504}, {0, 0, 2256, 1241}},
        {"175 % on 1920 x 1080 with a 40 px taskbar: the height decides", {26, 26, 2100, 1155}, {1820, 980},
         {0, 0, 1920, 1040}, {26, 0, 1891, 1040}},
        {"a panel at the top: moved below it", {0, 0, 1200, 660}, {1040, 560}, {0, 32, 1600, 868},
         {0, 32, 1200, 660}},
        {"hanging past the right and bottom: moved back in", {900, 500, 1200, 660}, {1040, 560},
         {0, 0, 1600, 1000}, {400, 340, 1200, 660}},
        {"a second monitor to the left", {-1800, 100, 1200, 660}, {1040, 560}, {-1920, 0, 1920, 1080},
         {-1800, 100, 1200, 660}},
        {"the aspect would go below the minimum: the minimum holds", {0, 0, 2400, 1320}, {2080, 1120},
         {0, 0, 2200, 1100}, {0, 0, 2080, 1100}},
        {"a work area smaller than the minimum: the whole area", {0, 0, 1200, 660}, {1040, 560}, {0, 0, 1000, 500},
         {0, 0, 1000, 500}},
        {"no work area known: unchanged", {5, 5, 1200, 660}, {1040, 560}, {0, 0, 0, 0}, {5, 5, 1200, 660}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_in_work_area(c.want, c.min, c.area), c.expected) << c.what;
        const WindowRect r = fit_in_work_area(c.want, c.min, c.area);
        // An area of zero width means unknown, and the window is then left as it was, so
        // containment cannot be asked of it.
        if (c.area.w > 0) {
            EXPECT_TRUE(r.x >= c.area.x && r.y >= c.area.y && r.x + r.w <= c.area.x + c.area.w &&
                        r.y + r.h <= c.area.y + c.area.h)
                << c.what << ": outside the work area";
        }
    }
    // The minimum is capped by the work area on each side separately, without regard to aspect; an
    // unknown area leaves it whole.
    EXPECT_EQ(minimum_in({2080, 1120}, {0, 0, 2256, 1504}), (WindowSize{2080, 1120}));
    EXPECT_EQ(minimum_in({2080, 1120}, {0, 0, 1920, 1040}), (WindowSize{1920, 1040}));
    EXPECT_EQ(minimum_in({1040, 560}, {0, 0, 0, 0}), (WindowSize{1040, 560}));
}

TEST(WindowPlacement, TheMonitorAWindowIsOnIsTheOneItOverlapsMost) {
    const std::vector<WindowRect> monitors{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
    struct Case {
        WindowRect window;
        std::size_t expected;
    };
    const Case cases[] = {
        {{100, 100, 1200, 660}, 0},
        {{1500, 100, 1200, 660}, 1},   // 420 on the first, 780 on the second
        {{1000, 100, 1200, 660}, 0},   // 920 on the first
        {{5000, 3000, 1200, 660}, 1},  // on none: the nearest
        {{-3000, 100, 1200, 660}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(monitor_of(c.window, monitors), c.expected) << c.window.x;
    // With no monitors the index is still 0, so a result of 0 does not prove that there is an
    // entry to read.
    EXPECT_EQ(monitor_of({0, 0, 10, 10}, {}), 0u);
}

TEST(WindowPlacement, AMaximisedWindowDraggedComesBackWithThePressInProportion) {
    struct Case {
        double press_x, press_y;
        int maximized_w;
        WindowSize restored;
        double pointer_x, pointer_y;
        WindowRect expected;
    };
    // Only the horizontal offset is scaled: 960 / 1920 of 1200 is 600, so x = 965 - 600 = 365. The
    // vertical offset is kept as pressed, y = 30 - 17 = 13.
    const Case cases[] = {
        // Pressed half way along a 1920-wide bar: the middle of a 1200-wide window.
        {960, 17, 1920, {1200, 660}, 965, 30, {365, 13, 1200, 660}},
        // A quarter of the way, at 200 %.
        {564, 34, 2256, {1600, 900}, 600, 40, {200, 6, 1600, 900}},
        // At the very left and right ends.
        {0, 10, 1920, {1200, 660}, 5, 12, {5, 2, 1200, 660}},
        {1920, 10, 1920, {1200, 660}, 1915, 12, {715, 2, 1200, 660}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(restored_under_pointer(c.press_x, c.press_y, c.maximized_w, c.restored, c.pointer_x, c.pointer_y),
                  c.expected)
            << c.press_x;
    }
}

}  // namespace
}  // namespace rv
