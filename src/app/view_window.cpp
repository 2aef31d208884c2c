/*
 * Zooming and cursor placement work purely on fractions of the trace, and sample counts enter only
 * in the two free functions at the end. Zooming rewrites x0 and x1, cursor_x maps a cursor through
 * that window to the screen, and hit_cursor builds on cursor_x, so a cursor outside the window
 * cannot be hit. Divisions by the visible width floor it at 1e-9, so an empty window never divides
 * by zero.
 */
#include "src/app/view_window.h"

#include <algorithm>
#include <cmath>

#include "core/model/trace.h"

namespace rv {

namespace {

double clamp01(double v) {
    // std::clamp would hand NaN straight back, since every comparison with it is false.
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, 0.0, 1.0);
}

// Needs n >= 1, because n - 1 wraps at zero; cursor_indices returns early for that case.
std::uint64_t cursor_index(double fraction, std::uint64_t n) {
    const double f = clamp01(fraction);
    // f is in 0..1, so the product lies within 0..n-1 and converts safely.
    const double scaled = std::round(f * static_cast<double>(n - 1));
    if (!(scaled >= 0.0)) return 0;
    const auto i = static_cast<std::uint64_t>(scaled);
    // Above 2^53 the conversion of n - 1 to double can round up, so the result is capped again as
    // an integer.
    return std::min(i, n - 1);
}

}  // namespace

void ViewWindow::reset() {
    x0 = 0.0;
    x1 = 1.0;
    cursor_a = 0.3;
    cursor_b = 0.8;
    drag_active = false;
    drag_mode = DragMode::None;
}

void ViewWindow::zoom_about(double a, double k, double m) {
    const double w = std::max(x1 - x0, 1e-9);
    k = std::isnan(k) ? 1.0 : std::clamp(k, 0.2, 5.0);
    const double lo = std::isnan(m) ? 0.0 : std::min(m, 1.0);
    const double w2 = std::clamp(w / k, lo, 1.0);
    if (std::abs(w2 - w) < 1e-9) return;
    // Window 0.2..0.6 with a = 0.5 and k = 2: w = 0.4, w2 = 0.2, s = 0.3, giving 0.3..0.5 with 0.4
    // still in the middle.
    const double s = x0 + clamp01(a) * (w - w2);
    if (s < 0.0) {
        x0 = 0.0;
        x1 = w2;
    } else if (s + w2 > 1.0) {
        x0 = 1.0 - w2;
        x1 = 1.0;
    } else {
        x0 = s;
        x1 = s + w2;
    }
    x0 = clamp01(x0);
    x1 = clamp01(x1);
}

void ViewWindow::clamp() {
    x0 = clamp01(x0);
    x1 = clamp01(x1);
    if (x1 <= x0 + 1e-6) {
        x0 = 0.0;
        x1 = 1.0;
    }
    cursor_a = clamp01(cursor_a);
    cursor_b = clamp01(cursor_b);
}

std::optional<double> ViewWindow::cursor_x(double cursor, float left, float right) const {
    const double h = (cursor - x0) / std::max(x1 - x0, 1e-9);
    // Written as a negation so that a NaN position is rejected too.
    if (!(h >= 0.0 && h <= 1.0)) return std::nullopt;
    return left + h * (static_cast<double>(right) - left);
}

int ViewWindow::hit_cursor(float left, float right, float px) const {
    int best = 0;
    double best_dist = 0.0;
    const double cursors[2] = {cursor_a, cursor_b};
    for (int c = 0; c < 2; ++c) {
        const std::optional<double> sx = cursor_x(cursors[c], left, right);
        if (!sx) continue;
        const double dist = std::abs(*sx - px);
        if (dist > 8.0) continue;
        if (best == 0 || dist < best_dist) {
            best = c + 1;
            best_dist = dist;
        }
    }
    return best;
}

double ViewWindow::zoom_factor() const { return 1.0 / std::max(x1 - x0, 1e-9); }

double min_view_width(const Trace* trace) {
    if (trace == nullptr || trace->samples.size() <= 8) return 0.002;
    const double intervals = static_cast<double>(trace->samples.size() - 1);
    // For example, 601 samples give 6 / 600 = 0.01.
    return std::clamp(6.0 / intervals, 0.0005, 1.0);
}

std::pair<std::uint64_t, std::uint64_t> cursor_indices(double a, double b, std::uint64_t n) {
    if (n == 0) return {0, 0};
    return {cursor_index(a, n), cursor_index(b, n)};
}

}  // namespace rv
