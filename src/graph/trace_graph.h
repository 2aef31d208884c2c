#pragma once
// The trace graph: level (dB) over distance (km) of one trace with grid, axis
// labels, event points and the region past the fibre end. Wheel, pinch and drag
// zoom and pan the ViewWindow; clicks and drags place cursors A and B.
// The geometry is kept in pure functions below so it can be checked without a
// window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/measure/level_summary.h"
#include "src/app/document.h"
#include "src/app/view_window.h"
#include "src/theme/palette.h"

namespace rv {

// Most points the curve polyline holds (plus the last sample).
inline constexpr std::size_t MAX_CURVE_POINTS = 5000;

// The whole samples shown across the plot: i0..i1 of n samples for the window
// x0..x1, and the x span (i1 - i0, or 1 when they are equal). Needs n >= 2;
// non-finite or out-of-range fractions are held to 0..1.
struct VisibleSamples {
    std::size_t i0 = 0;
    std::size_t i1 = 1;
    double span = 1.0;
};
VisibleSamples visible_samples(std::size_t n, double x0, double x1);

// The plotted level range of samples i0..i1 (both inside `levels`): the
// smallest and largest level (0 and 1 when a visible level is not finite),
// padded by 6 % of their difference (at least 1e-6) on each side.
struct LevelRange {
    double ymin = 0.0;
    double ymax = 1.0;
    double pad = 0.06;
    double bottom() const { return ymin - pad; }
    double top() const { return ymax + pad; }
    double extent() const { return top() - bottom(); }
};
LevelRange level_range(std::span<const double> levels, std::size_t i0, std::size_t i1);
// The same read through a summary of `levels` (scans only the partial blocks).
LevelRange level_range(std::span<const double> levels, const LevelSummary& summary, std::size_t i0,
                       std::size_t i1);

// The sample indices the curve goes through for samples i0..i1, rising: every
// sample while they are at most MAX_CURVE_POINTS, else i0, the lowest and
// highest sample of each of `columns` equal slices (`columns` held to
// 1..MAX_CURVE_POINTS / 2 - 1) and i1. Scans only i0..i1.
std::vector<std::size_t> curve_indices(std::span<const double> levels, std::size_t i0, std::size_t i1,
                                       std::size_t columns);
// The same read through a summary of `levels`.
std::vector<std::size_t> curve_indices(std::span<const double> levels, const LevelSummary& summary,
                                       std::size_t i0, std::size_t i1, std::size_t columns);

// The six values of the axis labels: the levels at 0/5 .. 5/5 of the plot
// height from its top, and the distances in km (from where the fibre starts, so
// negative before it) at 0/5 .. 5/5 of its width.
std::array<double, 6> level_axis_values(const LevelRange& range);
std::array<double, 6> distance_axis_values(const VisibleSamples& vis, const Trace& trace);

// Label texts for rising or falling axis values: all with the same number of
// decimals, the fewest (at least 2, at most AXIS_MAX_DECIMALS) that give every
// two neighbouring labels different texts.
inline constexpr int AXIS_MAX_DECIMALS = 12;
std::vector<std::string> axis_labels(std::span<const double> values);

// The screen y of a level in a plot from `plot_top` to `plot_bottom`; held to a
// band just outside the plot so that huge or infinite levels stay drawable
// (NaN gives the middle).
float value_to_y(double level, const LevelRange& range, float plot_top, float plot_bottom);

// Pans the window by d points of scroll on a plot `plot_width` wide: the window
// moves by d / plot_width x 2.4 of its width, kept inside 0..1.
void pan_window(ViewWindow& view, double d, double plot_width);

// The window fraction under pointer x on a plot from `left`, `plot_width` wide.
double pointer_to_fraction(const ViewWindow& view, float px, float left, float plot_width);

// A click at window fraction v moves the nearer cursor there (A on a tie).
void click_cursor(ViewWindow& view, double v);

// Scroll input of one frame: `zoom` is the pinch / Ctrl+wheel factor (1 when
// none), dx/dy the scroll delta in points. Zooms about pointer fraction `a`
// or pans as the user expects (Shift or a mostly horizontal scroll pans).
void apply_scroll(ViewWindow& view, double zoom, double dx, double dy, bool shift, double a, double plot_width,
                  double min_width);

// What the graph shows besides the curve: the View menu's switches, and the
// event selected in the event table (its point is ringed).
struct GraphOptions {
    bool show_grid = true;
    bool events_as_points = true;
    bool show_cursors = true;
    bool highlight_breaks = true;
    std::optional<std::size_t> selected_event;
};

// The whole widget in ImGui's current window, taking the available size (at
// least 120 x 120), for the open trace `shown`, whose document keeps the level
// summary it draws from. `shown` may be null: the widget then shows how to load one.
void show_trace_graph(const OpenTrace* shown, const GraphOptions& options, ViewWindow& view, const Palette& palette);

}  // namespace rv
