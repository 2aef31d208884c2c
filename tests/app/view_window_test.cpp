/*
 * Checks the arithmetic of the visible window, whose ends x0 and x1 and two cursors are fractions
 * of the trace from 0 to 1. The tests set the fields directly, call one operation such as zoom,
 * clamp or hit test, and read the fields back. Two free functions, which need no window, are
 * checked by tables: the narrowest allowed width and the cursors' sample indices.
 */
#include "src/app/view_window.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/model/trace.h"

namespace rv {
namespace {

Trace trace_with(std::size_t n) {
    // The minimum width is asked for by sample count, so a flat level and no events are enough.
    return Trace(TraceHeader{}, Samples(std::vector<double>(n, -20.0)), {});
}

TEST(ViewWindowTest, ResetGivesWholeTraceCursorsAndNoDrag) {
    ViewWindow v;
    v.x0 = 0.4;
    v.x1 = 0.5;
    v.cursor_a = 0.1;
    v.cursor_b = 0.2;
    v.drag_active = true;
    v.drag_mode = DragMode::Pan;
    v.reset();
    EXPECT_EQ(v, ViewWindow{});
    EXPECT_EQ(v.x0, 0.0);
    EXPECT_EQ(v.x1, 1.0);
    EXPECT_EQ(v.cursor_a, 0.3);
    EXPECT_EQ(v.cursor_b, 0.8);
    EXPECT_FALSE(v.drag_active);
    EXPECT_EQ(v.drag_mode, DragMode::None);
}

TEST(ViewWindowTest, MinimumWidthFollowsSampleCount) {
    struct Case {
        std::size_t n;
        double expected;
    } cases[] = {{0, 0.002}, {8, 0.002}, {9, 0.75}, {7, 0.002}, {13, 0.5}, {4'000'000, 0.0005}, {12'001, 0.0005},
                 {6'001, 0.001}};
    // From 9 samples on the expected width is 6 / (n - 1), but at least 0.0005: 9 gives 6 / 8 =
    // 0.75 and 6001 gives 0.001. Up to 8 samples, where that quotient would be 0.857 or more, and
    // for a null trace, it is 0.002.
    for (const Case& c : cases) {
        const Trace t = trace_with(c.n);
        EXPECT_DOUBLE_EQ(min_view_width(&t), c.expected) << c.n;
    }
    EXPECT_EQ(min_view_width(nullptr), 0.002);
}

TEST(ViewWindowTest, ZoomInTwiceAboutTheMiddle) {
    ViewWindow v;
    v.zoom_about(0.5, 1.5, 0.0005);
    v.zoom_about(0.5, 1.5, 0.0005);
    // Each step divides the width by 1.5, so two give 1 / 2.25 = 0.444, centred on 0.5: 0.2778 to
    // 0.7222.
    EXPECT_NEAR(v.x1 - v.x0, 1.0 / 2.25, 1e-12);
    EXPECT_NEAR(v.x0, 0.2778, 1e-4);
    EXPECT_NEAR(v.x1, 0.7222, 1e-4);
    EXPECT_EQ(v.cursor_a, 0.3);  // zooming never moves the cursors
    EXPECT_EQ(v.cursor_b, 0.8);
}

TEST(ViewWindowTest, ZoomAtLeftEndKeepsStartAndZoomOutStopsAtWhole) {
    ViewWindow v;
    v.x0 = 0.2;
    v.x1 = 0.6;
    v.zoom_about(0.0, 2.0, 0.001);
    EXPECT_DOUBLE_EQ(v.x0, 0.2);
    EXPECT_DOUBLE_EQ(v.x1, 0.4);

    // A factor below 1 widens: 0.2 grows by 1.5 a step and passes 1 at the fourth. The later steps
    // must leave exactly 0 and 1, without rounding drift.
    for (int k = 0; k < 10; ++k) v.zoom_about(0.5, 2.0 / 3.0, 0.001);
    EXPECT_EQ(v.x0, 0.0);
    EXPECT_EQ(v.x1, 1.0);
    const ViewWindow before = v;
    v.zoom_about(0.5, 2.0 / 3.0, 0.001);
    EXPECT_EQ(v, before);
}

TEST(ViewWindowTest, ZoomHoldsFactorAndMinimumWidth) {
    ViewWindow v;
    v.zoom_about(0.5, 1000.0, 0.0);  // factor held to 5
    EXPECT_NEAR(v.x1 - v.x0, 0.2, 1e-12);
    v.reset();
    v.zoom_about(0.5, 5.0, 0.75);  // not narrower than the minimum
    EXPECT_NEAR(v.x1 - v.x0, 0.75, 1e-12);
    v.reset();
    v.zoom_about(0.5, 5.0, 3.0);  // a minimum above 1 counts as 1: nothing changes
    EXPECT_EQ(v, ViewWindow{});
    // With NaN for each argument no particular window is promised, but the ends must stay finite
    // numbers.
    v.zoom_about(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                 std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isfinite(v.x0) && std::isfinite(v.x1));
}

TEST(ViewWindowTest, ZoomNearRightEndStaysInside) {
    ViewWindow v;
    v.x0 = 0.7;
    v.x1 = 1.0;
    // The width 0.3 / 0.5 = 0.6 is laid out leftwards from 1.0, hence 0.4.
    v.zoom_about(1.0, 0.5, 0.001);  // wider, anchored at the right end
    EXPECT_DOUBLE_EQ(v.x1, 1.0);
    EXPECT_NEAR(v.x0, 0.4, 1e-12);
}

TEST(ViewWindowTest, ClampRepairsWindowAndCursors) {
    ViewWindow v;
    v.x0 = 0.5;
    v.x1 = 0.5 + 1e-7;
    v.cursor_a = -3;
    v.cursor_b = 7;
    v.clamp();
    EXPECT_EQ(v.x0, 0.0);
    EXPECT_EQ(v.x1, 1.0);
    EXPECT_EQ(v.cursor_a, 0.0);
    EXPECT_EQ(v.cursor_b, 1.0);

    // An end outside the trace is cut off, not shifted: -0.5..0.25 becomes 0..0.25. The 1e-7 wide
    // window above was too narrow to keep and became the whole trace.
    v.x0 = -0.5;
    v.x1 = 0.25;
    v.clamp();
    EXPECT_EQ(v.x0, 0.0);
    EXPECT_EQ(v.x1, 0.25);
}

TEST(ViewWindowTest, HitCursorPicksNearerWithinEightPoints) {
    ViewWindow v;  // A at 0.3, B at 0.8 on a plot 0..100
    EXPECT_EQ(v.hit_cursor(0, 100, 30), 1);
    EXPECT_EQ(v.hit_cursor(0, 100, 38), 1);
    EXPECT_EQ(v.hit_cursor(0, 100, 38.5f), 0);
    EXPECT_EQ(v.hit_cursor(0, 100, 79), 2);
    EXPECT_EQ(v.hit_cursor(0, 100, 55), 0);
    v.cursor_b = 0.35;
    EXPECT_EQ(v.hit_cursor(0, 100, 32.5f), 1);  // equally near: A
    EXPECT_EQ(v.hit_cursor(0, 100, 33), 2);
    v.x0 = 0.5;  // A is left of the visible window and cannot be hit
    v.x1 = 1.0;
    v.cursor_b = 0.8;
    // With 0.5..1.0 visible, A lies at -40 on the plot and B at (0.8 - 0.5) / 0.5 * 100 = 60.
    EXPECT_EQ(v.hit_cursor(0, 100, 0), 0);
    EXPECT_EQ(v.hit_cursor(0, 100, 60), 2);
}

TEST(ViewWindowTest, CursorIndices) {
    struct Case {
        double a, b;
        std::uint64_t n, ia, ib;
    } cases[] = {
        {0.3, 0.8, 11, 3, 8},
        {0.3, 0.8, 0, 0, 0},
        {0.0, 1.0, 1, 0, 0},
        {-1.0, 2.0, 5, 0, 4},
        {0.125, 0.375, 5, 1, 2},  // 0.5 and 1.5 round half away from zero
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 10, 0, 9},
        {0.5, 0.5, 4'000'000, 2'000'000, 2'000'000},
    };
    // The index is the fraction times n - 1, rounded and held to 0..n - 1: 0.3 of 11 samples is 3,
    // and 0.5 of 4,000,000 is 1,999,999.5, so 2,000,000. NaN gives 0, infinity the last sample,
    // and an empty trace 0 for both.
    for (const Case& c : cases) {
        const auto [ia, ib] = cursor_indices(c.a, c.b, c.n);
        EXPECT_EQ(ia, c.ia) << c.a << " " << c.n;
        EXPECT_EQ(ib, c.ib) << c.b << " " << c.n;
    }
}

}  // namespace
}  // namespace rv
