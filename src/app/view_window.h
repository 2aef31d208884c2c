#pragma once
// The visible part of the selected trace and the two measurement cursors, as
// fractions 0..1 of the trace's length (sample index / (samples - 1)). One per
// application, shared by all traces.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace rv {

struct Trace;

enum class DragMode : std::uint8_t { None = 0, CursorA = 1, CursorB = 2, Pan = 3 };

struct ViewWindow {
    double x0 = 0.0;
    double x1 = 1.0;
    double cursor_a = 0.3;
    double cursor_b = 0.8;
    double drag_start_x0 = 0.0;  // window at drag start
    double drag_start_x1 = 1.0;
    bool drag_active = false;    // a pan drag is under way
    float drag_start_px = 0.0f;  // pointer x (screen points) when the drag began
    DragMode drag_mode = DragMode::None;

    // Whole trace, cursors at 0.3 and 0.8, no drag.
    void reset();

    // Zooms by factor k (held to 0.2..5) keeping the point at fraction a (0..1) of
    // the visible window in place; the width stays within min(m, 1)..1.
    void zoom_about(double a, double k, double m);

    // Brings the window and both cursors into 0..1; a window narrower than 1e-6
    // becomes the whole trace.
    void clamp();

    // Which cursor lies within 8 points of pointer x on a plot spanning left..right:
    // 0 none, 1 A, 2 B (the nearer; A on a tie).
    int hit_cursor(float left, float right, float px) const;

    // The screen x of a cursor (a fraction of the trace) on a plot spanning
    // left..right, by its place in the visible window; none when it lies
    // outside the window.
    std::optional<double> cursor_x(double cursor, float left, float right) const;

    // The zoom factor shown to the user: 1 / visible width.
    double zoom_factor() const;

    friend bool operator==(const ViewWindow&, const ViewWindow&) = default;
};

// Smallest visible width for a trace (or none): six sample intervals, held to
// 0.0005..1; 0.002 without a trace or with at most 8 samples.
double min_view_width(const Trace* trace);

// Sample indices of the cursor fractions on n samples: each fraction held to 0..1,
// scaled by n - 1, rounded half away from zero (NaN gives 0); both 0 when n = 0.
std::pair<std::uint64_t, std::uint64_t> cursor_indices(double a, double b, std::uint64_t n);

}  // namespace rv
