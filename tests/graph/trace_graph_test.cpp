#include "src/graph/trace_graph.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/trace.h"
#include "tests/app/support/panel_host.h"

namespace rv {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// ---- pure geometry

TEST(VisibleSamples, WholeSamplesOfTheWindow) {
    struct Case {
        std::size_t n;
        double x0, x1;
        std::size_t i0, i1;
        double span;
    };
    const Case cases[] = {
        {2, 0.0, 1.0, 0, 1, 1.0},
        {101, 0.0, 1.0, 0, 100, 100.0},
        {101, 0.25, 0.5, 25, 50, 25.0},
        {101, 0.255, 0.505, 25, 51, 26.0},  // floor of the start, ceiling of the end
        {101, 0.5, 0.5, 50, 51, 1.0},       // an empty window still shows one interval
        {101, 1.0, 1.0, 100, 100, 1.0},     // at the very end both are the last sample
        {101, NaN, NaN, 0, 1, 1.0},
        {101, -3.0, 7.0, 0, 100, 100.0},
    };
    for (const Case& c : cases) {
        const VisibleSamples v = visible_samples(c.n, c.x0, c.x1);
        EXPECT_EQ(v.i0, c.i0) << c.n << " " << c.x0 << " " << c.x1;
        EXPECT_EQ(v.i1, c.i1) << c.n << " " << c.x0 << " " << c.x1;
        EXPECT_DOUBLE_EQ(v.span, c.span) << c.n << " " << c.x0 << " " << c.x1;
    }
}

TEST(LevelRange, PaddedMinimumAndMaximumOfTheVisibleSamplesOnly) {
    const std::vector<double> levels = {100.0, -5.0, -1.0, -3.0, -200.0};
    const LevelRange r = level_range(levels, 1, 3);
    EXPECT_DOUBLE_EQ(r.ymin, -5.0);
    EXPECT_DOUBLE_EQ(r.ymax, -1.0);
    EXPECT_DOUBLE_EQ(r.pad, 4.0 * 0.06);
    EXPECT_DOUBLE_EQ(r.bottom(), -5.24);
    EXPECT_DOUBLE_EQ(r.top(), -0.76);
}

TEST(LevelRange, FlatAndNonFiniteLevels) {
    const std::vector<double> flat(10, -7.5);
    const LevelRange f = level_range(flat, 0, 9);
    EXPECT_DOUBLE_EQ(f.ymin, -7.5);
    EXPECT_DOUBLE_EQ(f.ymax, -7.5);
    EXPECT_NEAR(f.extent(), 1.2e-7, 1e-12);
    // A flat trace is drawn across the middle of the plot.
    EXPECT_NEAR(value_to_y(-7.5, f, 100.0f, 300.0f), 200.0f, 0.01f);

    for (const double bad : {NaN, Inf, -Inf}) {
        std::vector<double> levels = {-1.0, -2.0, -3.0, -4.0, -5.0, -6.0};
        levels[4] = bad;
        const LevelRange r = level_range(levels, 0, 5);
        EXPECT_DOUBLE_EQ(r.ymin, 0.0) << bad;
        EXPECT_DOUBLE_EQ(r.ymax, 1.0) << bad;
        EXPECT_DOUBLE_EQ(r.pad, 0.06) << bad;
        // ... and the bad sample outside the window no longer matters.
        EXPECT_DOUBLE_EQ(level_range(levels, 0, 3).ymin, -4.0) << bad;
    }
    // Finite extremes whose difference overflows still give a finite range.
    const std::vector<double> huge = {-1.7e308, 1.7e308};
    const LevelRange h = level_range(huge, 0, 1);
    EXPECT_TRUE(std::isfinite(value_to_y(0.0, h, 0.0f, 100.0f)));
}

TEST(LevelToY, MapsTheRangeOntoThePlotAndKeepsWildLevelsDrawable) {
    const std::vector<double> levels = {0.0, 10.0};
    const LevelRange r = level_range(levels, 0, 1);  // -0.6 .. 10.6
    EXPECT_NEAR(value_to_y(10.6, r, 0.0f, 112.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(value_to_y(-0.6, r, 0.0f, 112.0f), 112.0f, 1e-3f);
    for (const double wild : {Inf, -Inf, NaN, 1e300, -1e300}) {
        const float y = value_to_y(wild, r, 0.0f, 112.0f);
        EXPECT_TRUE(std::isfinite(y)) << wild;
        EXPECT_GE(y, -112.0f) << wild;
        EXPECT_LE(y, 224.0f) << wild;
    }
}

// Decimals after the point of one label.
std::size_t decimals_of(const std::string& label) { return label.size() - label.find('.') - 1; }

bool neighbours_differ(const std::vector<std::string>& labels) {
    return std::adjacent_find(labels.begin(), labels.end()) == labels.end();
}

TEST(AxisLabels, TwoDecimalsWhileTheyTellNeighboursApart) {
    const double whole[] = {0.0, 15.511, 31.023, 46.534, 62.046, 77.557};
    EXPECT_EQ(axis_labels(whole), (std::vector<std::string>{"0.00", "15.51", "31.02", "46.53", "62.05", "77.56"}));
    const double levels[] = {38.66, 28.80, 18.94, 9.08, -0.78, -10.64};
    EXPECT_EQ(axis_labels(levels), (std::vector<std::string>{"38.66", "28.80", "18.94", "9.08", "-0.78", "-10.64"}));
}

TEST(AxisLabels, MoreDecimalsWhereTwoWouldRepeatAndOneCountForAll) {
    // Two labels 0.004 apart need three decimals; every label takes them.
    const double close[] = {38.770, 38.774, 38.780};
    EXPECT_EQ(axis_labels(close), (std::vector<std::string>{"38.770", "38.774", "38.780"}));
    // Equal values never differ: the labels stop at the most decimals.
    const double same[] = {12.5, 12.5};
    const auto labels = axis_labels(same);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(decimals_of(labels[0]), static_cast<std::size_t>(AXIS_MAX_DECIMALS));
}

TEST(AxisLabels, DistinctOnAFlatTraceAndAtTheDeepestZoom) {
    // A flat trace is plotted over 1.2e-7 dB: its six levels are 2.4e-8 apart.
    const std::vector<double> flat(1000, 12.5);
    const auto level_labels = axis_labels(level_axis_values(level_range(flat, 0, flat.size() - 1)));
    EXPECT_TRUE(neighbours_differ(level_labels)) << level_labels[0] << " " << level_labels[1];

    // 38029 samples 2.0394 m apart at the smallest window (1:2000) in the
    // middle: 20 samples, 41 m, across the plot; with two decimals 38.79
    // would show twice.
    const std::size_t n = 38'029;
    const VisibleSamples vis = visible_samples(n, 0.5, 0.5005);
    EXPECT_EQ(vis.i1 - vis.i0, 20u);
    Trace trace;
    trace.header.sample_spacing_m = 2.0394;
    const auto km_labels = axis_labels(distance_axis_values(vis, trace));
    EXPECT_TRUE(neighbours_differ(km_labels)) << km_labels[1] << " " << km_labels[2];
    EXPECT_EQ(km_labels[2], "38.793");
    EXPECT_EQ(decimals_of(km_labels[0]), 3u);
}

TEST(AxisLabels, DistancesCountFromWhereTheFibreStarts) {
    // example.sor's shape: 15676 samples of 0.1596 m, the fibre starting 6281 in.
    Trace trace;
    trace.header.sample_spacing_m = 0.159603;
    trace.zero.index = 6281;
    const VisibleSamples whole = visible_samples(15'676, 0.0, 1.0);
    EXPECT_EQ(axis_labels(distance_axis_values(whole, trace)),
              (std::vector<std::string>{"-1.00", "-0.50", "0.00", "0.50", "1.00", "1.50"}));
    // Zoomed into the launch fibre every label is negative; without a zero point none is.
    const VisibleSamples launch = visible_samples(15'676, 0.1, 0.3);
    for (const std::string& label : axis_labels(distance_axis_values(launch, trace))) {
        EXPECT_TRUE(label.starts_with('-')) << label;
    }
    trace.zero.index = 0;
    EXPECT_EQ(axis_labels(distance_axis_values(whole, trace)).front(), "0.00");
    EXPECT_EQ(axis_labels(distance_axis_values(whole, trace)).back(), "2.50");
    // A value a hair below 0 is no "-0.00"; real negatives keep their sign.
    const double near_zero[] = {-0.0016, -0.5, 1.0};
    EXPECT_EQ(axis_labels(near_zero), (std::vector<std::string>{"0.00", "-0.50", "1.00"}));
}

TEST(CurveIndices, EverySampleWhileFewAndMinMaxPerColumnWhenMany) {
    std::vector<double> few(1000);
    for (std::size_t k = 0; k < few.size(); ++k) few[k] = -0.01 * static_cast<double>(k);
    const auto all = curve_indices(few, 10, 900, 800);
    ASSERT_EQ(all.size(), 891u);
    EXPECT_EQ(all.front(), 10u);
    EXPECT_EQ(all.back(), 900u);

    // Four million samples with one single-sample spike and one dip: the curve
    // stays within the point budget, keeps both, ends on the last sample and
    // never goes backwards.
    std::vector<double> many(4'000'000);
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = -20.0 - 1e-6 * static_cast<double>(k);
    many[1'234'567] = 5.0;
    many[3'333'333] = -90.0;
    for (const std::size_t columns : {std::size_t{1}, std::size_t{800}, std::size_t{2500}, std::size_t{100000}}) {
        const auto picks = curve_indices(many, 0, many.size() - 1, columns);
        EXPECT_LE(picks.size(), MAX_CURVE_POINTS + 1) << columns;
        EXPECT_EQ(picks.front(), 0u) << columns;
        EXPECT_EQ(picks.back(), many.size() - 1) << columns;
        EXPECT_TRUE(std::is_sorted(picks.begin(), picks.end())) << columns;
        EXPECT_NE(std::find(picks.begin(), picks.end(), 1'234'567u), picks.end()) << columns;
        EXPECT_NE(std::find(picks.begin(), picks.end(), 3'333'333u), picks.end()) << columns;
    }
    // A zoomed window only picks from its own samples.
    const auto zoomed = curve_indices(many, 2'000'000, 2'600'000, 900);
    EXPECT_GE(zoomed.front(), 2'000'000u);
    EXPECT_EQ(zoomed.back(), 2'600'000u);
    EXPECT_LE(zoomed.size(), MAX_CURVE_POINTS + 1);
}

// Reading through the block summary gives exactly what reading every sample
// gives, for windows that start and end inside blocks, across NaN and
// infinite levels.
TEST(LevelSummary, AgreesWithReadingEverySample) {
    std::vector<double> levels(200'003);
    std::uint64_t state = 12345;
    for (double& v : levels) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        v = -30.0 + static_cast<double>(state >> 40) / static_cast<double>(1ull << 24) * 20.0;
    }
    std::vector<double> spoiled = levels;
    spoiled[70'001] = NaN;
    spoiled[150'000] = -Inf;
    for (const auto* data : {&levels, &spoiled}) {
        const Samples samples(*data);
        const LevelSummary summary = summarize_levels(samples);
        EXPECT_TRUE(summary.matches(samples));
        struct Window {
            std::size_t i0, i1, columns;
        };
        for (const Window w : {Window{0, data->size() - 1, 800}, Window{63, 64 * 900 + 5, 333},
                               Window{70'000, 70'300, 7}, Window{1, 130, 1}, Window{100'000, 199'999, 2499}}) {
            const LevelRange a = level_range(*data, w.i0, w.i1);
            const LevelRange b = level_range(*data, summary, w.i0, w.i1);
            EXPECT_EQ(a.ymin, b.ymin) << w.i0 << ".." << w.i1;
            EXPECT_EQ(a.ymax, b.ymax) << w.i0 << ".." << w.i1;
            EXPECT_EQ(curve_indices(*data, w.i0, w.i1, w.columns),
                      curve_indices(*data, summary, w.i0, w.i1, w.columns))
                << w.i0 << ".." << w.i1;
        }
    }
}

TEST(ScrollInput, ZoomPanOrNothing) {
    struct Case {
        const char* what;
        double zoom, dx, dy;
        bool shift;
        bool zooms, pans;
    };
    const Case cases[] = {
        {"pinch zooms", 1.5, 0.0, 0.0, false, true, false},
        {"a pinch below the threshold does not", 1.0004, 0.0, 0.0, false, false, false},
        {"tiny scroll does nothing", 1.0, 0.01, -0.01, false, false, false},
        {"vertical scroll zooms", 1.0, 0.0, 50.0, false, true, false},
        {"equal dx and dy zoom", 1.0, 30.0, 30.0, false, true, false},
        {"mostly horizontal pans", 1.0, 31.0, 30.0, false, false, true},
        {"shift with vertical scroll pans", 1.0, 0.0, 50.0, true, false, true},
    };
    for (const Case& c : cases) {
        ViewWindow v;
        v.x0 = 0.4;
        v.x1 = 0.6;
        apply_scroll(v, c.zoom, c.dx, c.dy, c.shift, 0.5, 800.0, 0.002);
        const double w = v.x1 - v.x0;
        EXPECT_EQ(std::abs(w - 0.2) > 1e-12, c.zooms) << c.what;
        EXPECT_EQ(!c.zooms && std::abs(v.x0 - 0.4) > 1e-12, c.pans) << c.what;
    }
}

TEST(ScrollInput, PanMovesByTheScaledWidthAndStopsAtBothEnds) {
    ViewWindow v;
    v.x0 = 0.4;
    v.x1 = 0.6;
    pan_window(v, 100.0, 800.0);  // 100 / 800 x 0.2 x 2.4 = 0.06
    EXPECT_NEAR(v.x0, 0.46, 1e-12);
    EXPECT_NEAR(v.x1, 0.66, 1e-12);
    pan_window(v, 1e6, 800.0);
    EXPECT_DOUBLE_EQ(v.x1, 1.0);
    EXPECT_NEAR(v.x1 - v.x0, 0.2, 1e-12);
    pan_window(v, -1e6, 800.0);
    EXPECT_DOUBLE_EQ(v.x0, 0.0);
    EXPECT_NEAR(v.x1, 0.2, 1e-12);
    pan_window(v, NaN, 0.0);  // no plot width and no number: nothing breaks
    EXPECT_DOUBLE_EQ(v.x0, 0.0);
}

TEST(CursorClick, TheNearerCursorMovesAndATieMovesA) {
    struct Case {
        double a, b, v;
        double want_a, want_b;
    };
    const Case cases[] = {
        {0.25, 0.75, 0.5, 0.5, 0.75},  // exactly midway
        {0.25, 0.75, 0.5 + 1e-9, 0.25, 0.5 + 1e-9},
        {0.3, 0.8, 0.1, 0.1, 0.8},
        {0.5, 0.5, 0.9, 0.9, 0.5},  // both on one sample: A
        {0.8, 0.3, 0.7, 0.7, 0.3},  // A right of B
    };
    for (const Case& c : cases) {
        ViewWindow v;
        v.cursor_a = c.a;
        v.cursor_b = c.b;
        click_cursor(v, c.v);
        EXPECT_DOUBLE_EQ(v.cursor_a, c.want_a) << c.a << " " << c.b << " " << c.v;
        EXPECT_DOUBLE_EQ(v.cursor_b, c.want_b) << c.a << " " << c.b << " " << c.v;
    }
}

// ---- the widget with pointer input

Trace ramp_trace(std::size_t n) {
    std::vector<double> levels(n);
    for (std::size_t k = 0; k < n; ++k) levels[k] = -5.0 - 0.01 * static_cast<double>(k);
    TraceHeader h;
    h.sample_spacing_m = 1.0;
    std::vector<TraceEvent> events(2);
    events[0].kind = EventKind::Start;
    events[1].kind = EventKind::End;
    events[1].sample_index = n - 1;
    return Trace(h, Samples(std::move(levels)), std::move(events));
}

// The graph hosted at (100, 100), 856 x 456: the plot runs from x 156 to 938
// (782 wide) and from y 126 to 526. ImGui floors the pointer to whole points,
// so pointer-driven fractions are checked to within 1.5 points of the plot.
constexpr double PX = 1.5 / 782.0;
class GraphInput : public test::PanelHost {
public:
    static constexpr float LEFT = 156.0f;
    static constexpr float WIDTH = 782.0f;
    static constexpr float MID_Y = 326.0f;

    void SetUp() override {
        PanelHost::SetUp();
        trace = ramp_trace(1001);
        host(ImVec2(100, 100), ImVec2(856, 456), [this] {
            show_trace_graph(shown, options, app.view, palette);
        });
        ui.frame();
    }
    GraphOptions options;
    float x_of(double fraction) const {
        const double w = app.view.x1 - app.view.x0;
        return LEFT + static_cast<float>((fraction - app.view.x0) / w * WIDTH);
    }

    OpenTrace open;
    Trace& trace = open.trace;
    const OpenTrace* shown = &open;
};

TEST_F(GraphInput, WheelZoomsAboutThePointer) {
    const float px = 351.0f;  // a whole point (ImGui floors the pointer), about a quarter across
    const double a = (px - LEFT) / WIDTH;
    const double before = app.view.x0 + a * (app.view.x1 - app.view.x0);
    ui.wheel(ImVec2(px, MID_Y), 1.0f);
    const double w = app.view.x1 - app.view.x0;
    EXPECT_LT(w, 1.0);
    EXPECT_NEAR(app.view.x0 + a * w, before, 1e-9) << "the point under the pointer stays";
    ui.wheel(ImVec2(px, MID_Y), -1.0f);
    EXPECT_NEAR(app.view.x1 - app.view.x0, 1.0, 1e-9);

    // Ctrl+wheel zooms as well; a wheel outside the plot does nothing.
    ui.wheel(ImVec2(px, MID_Y), 2.0f, test::Ctrl);
    const ViewWindow zoomed = app.view;
    EXPECT_LT(zoomed.x1 - zoomed.x0, 1.0);
    ui.wheel(ImVec2(120, MID_Y), 2.0f);  // over the level labels
    EXPECT_EQ(app.view, zoomed);
}

TEST_F(GraphInput, ShiftWheelPans) {
    app.view.x0 = 0.4;
    app.view.x1 = 0.6;
    ui.wheel(ImVec2(500, MID_Y), 1.0f, test::Shift);
    EXPECT_NEAR(app.view.x1 - app.view.x0, 0.2, 1e-12);
    EXPECT_GT(app.view.x0, 0.4);
}

TEST_F(GraphInput, DragPansAndStopsAtBothEnds) {
    app.view.x0 = 0.4;
    app.view.x1 = 0.6;
    app.view.cursor_a = 0.0;
    app.view.cursor_b = 1.0;  // both cursors out of the way
    ui.drag(ImVec2(500, MID_Y), ImVec2(500 + WIDTH / 4, MID_Y));  // a quarter of the plot: 0.05
    EXPECT_NEAR(app.view.x0, 0.35, PX);
    EXPECT_NEAR(app.view.x1 - app.view.x0, 0.2, 1e-9);
    EXPECT_EQ(app.view.drag_mode, DragMode::None);
    EXPECT_FALSE(app.view.drag_active);

    // The pointer may leave the plot while dragging; the window stops at the ends.
    ui.drag(ImVec2(200, MID_Y), ImVec2(2000, MID_Y));
    EXPECT_DOUBLE_EQ(app.view.x0, 0.0);
    EXPECT_NEAR(app.view.x1, 0.2, 1e-9);
    ui.drag(ImVec2(930, MID_Y), ImVec2(-5000, MID_Y));
    EXPECT_DOUBLE_EQ(app.view.x1, 1.0);
    EXPECT_NEAR(app.view.x0, 0.8, 1e-9);
    EXPECT_DOUBLE_EQ(app.view.cursor_a, 0.0) << "panning moves no cursor";
    EXPECT_DOUBLE_EQ(app.view.cursor_b, 1.0);
}

TEST_F(GraphInput, DraggingACursorMovesItAlone) {
    app.view.x0 = 0.2;
    app.view.x1 = 0.7;
    app.view.cursor_a = 0.3;
    app.view.cursor_b = 0.6;
    ui.drag(ImVec2(x_of(0.3) + 3, MID_Y), ImVec2(x_of(0.45), MID_Y));
    EXPECT_NEAR(app.view.cursor_a, 0.45, PX);
    EXPECT_DOUBLE_EQ(app.view.cursor_b, 0.6);
    EXPECT_DOUBLE_EQ(app.view.x0, 0.2) << "a cursor drag does not pan";

    ui.drag(ImVec2(x_of(0.6) - 2, MID_Y), ImVec2(2000, MID_Y));  // beyond the plot
    EXPECT_NEAR(app.view.cursor_b, 0.7, 1e-9) << "held to the visible window's end";
    EXPECT_NEAR(app.view.cursor_a, 0.45, PX);
}

TEST_F(GraphInput, ClickMovesTheNearerCursorAndMidwayMovesA) {
    app.view.cursor_a = 0.2;
    app.view.cursor_b = 0.6;
    ui.click(ImVec2(x_of(0.4), MID_Y));
    EXPECT_NEAR(app.view.cursor_a, 0.4, PX);
    EXPECT_DOUBLE_EQ(app.view.cursor_b, 0.6);
    ui.click(ImVec2(x_of(0.9), MID_Y));
    EXPECT_NEAR(app.view.cursor_b, 0.9, PX);
    EXPECT_NEAR(app.view.cursor_a, 0.4, PX);
}

TEST_F(GraphInput, DoubleClickResetsTheWindowAndOnlyItsFirstClickMovesACursor) {
    app.view.x0 = 0.5;
    app.view.x1 = 0.75;
    app.view.cursor_a = 0.5;
    app.view.cursor_b = 0.75;
    const float px = x_of(0.55);
    ui.double_click(ImVec2(px, MID_Y));
    EXPECT_DOUBLE_EQ(app.view.x0, 0.0);
    EXPECT_DOUBLE_EQ(app.view.x1, 1.0);
    EXPECT_NEAR(app.view.cursor_a, 0.55, PX) << "the first click moved A";
    EXPECT_DOUBLE_EQ(app.view.cursor_b, 0.75) << "the second click moved nothing";
}

// ---- bad input never breaks the picture

Trace trace_of(std::vector<double> levels, double spacing, std::vector<TraceEvent> events) {
    TraceHeader h;
    h.sample_spacing_m = spacing;
    return Trace(h, Samples(std::move(levels)), std::move(events));
}

TEST_F(GraphInput, BadTracesDrawAFinitePictureUnderEveryInput) {
    TraceEvent far;
    far.kind = EventKind::End;
    far.sample_index = 1'000'000'000'000ull;
    TraceEvent huge;
    huge.kind = EventKind::Reflective;
    huge.sample_index = std::numeric_limits<std::uint64_t>::max();
    const std::vector<Trace> bad = {
        trace_of({}, 1.0, {}),
        trace_of({-3.0}, 1.0, {}),
        trace_of({-3.0, -4.0}, 1.0, {}),
        trace_of(std::vector<double>(50, -12.0), 1.0, {}),
        trace_of({-1.0, NaN, -3.0, NaN, -5.0}, 1.0, {}),
        trace_of({-1.0, Inf, -3.0, -Inf, -5.0}, 1.0, {}),
        trace_of({NaN, NaN, NaN}, 1.0, {}),
        trace_of({-1.0, -2.0, -3.0, -4.0}, 1.0, {far, huge}),
        trace_of({-1.0, -2.0, -3.0, -4.0}, 0.0, {}),
        trace_of({-1.0, -2.0, -3.0, -4.0}, NaN, {}),
        trace_of({1e308, -1e308, 1e308}, 1e300, {}),
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        trace = bad[i];
        shown = &open;
        app.view.reset();
        ui.frame();
        EXPECT_TRUE(drawn_vertices_finite()) << "trace " << i;
        ui.wheel(ImVec2(500, MID_Y), 3.0f);
        ui.wheel(ImVec2(500, MID_Y), 2.0f, test::Shift);
        ui.drag(ImVec2(400, MID_Y), ImVec2(700, MID_Y));
        ui.click(ImVec2(600, MID_Y));
        EXPECT_TRUE(drawn_vertices_finite()) << "trace " << i;
        EXPECT_GE(app.view.x0, 0.0) << "trace " << i;
        EXPECT_LE(app.view.x1, 1.0) << "trace " << i;
    }
    shown = nullptr;  // no trace: the loading card
    ui.frame();
    EXPECT_TRUE(drawn_vertices_finite());
}

}  // namespace
}  // namespace rv
