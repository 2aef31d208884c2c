/*
 * Computes window rectangles for resizing, placement and restoring, keeping no state and calling
 * no window system. A pointer position becomes a set of edge flags, which together with the
 * pointer's travel give the resized rectangle. The rest fits a window into a work area, picks its
 * monitor and places a restored window under the pointer.
 */
#include "src/platform/window_edges.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rv {

namespace {

// A length in points as whole pixels at `scale`, at least one.
int pixels(float points, float scale) {
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    return std::max(1, static_cast<int>(std::lround(points * scale)));
}

long long overlap(const WindowRect& a, const WindowRect& b) {
    const long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

double distance_squared_to(const WindowRect& r, double x, double y) {
    const double dx = std::max({r.x - x, 0.0, x - (r.x + r.w)});
    const double dy = std::max({r.y - y, 0.0, y - (r.y + r.h)});
    return dx * dx + dy * dy;
}

}  // namespace

unsigned edges_at(double x, double y, int w, int h, float scale) {
    if (x < 0 || y < 0 || x >= w || y >= h) return EdgeNone;
    const int band = pixels(RESIZE_BAND_POINTS, scale);
    const int corner = pixels(RESIZE_CORNER_POINTS, scale);
    const bool in_band = x < band || y < band || x >= w - band || y >= h - band;
    if (!in_band) return EdgeNone;
    // In the band, a corner reaches `corner` along both of its edges.
    unsigned edges = EdgeNone;
    // Left and top are tested first, so they win where corners overlap in a tiny window. With a
    // band of 5 and a corner of 15 pixels, (10, 2) gives left and top, while (10, 10) is outside
    // the band and gives none.
    if (x < corner) {
        edges |= EdgeLeft;
    } else if (x >= w - corner) {
        edges |= EdgeRight;
    }
    if (y < corner) {
        edges |= EdgeTop;
    } else if (y >= h - corner) {
        edges |= EdgeBottom;
    }
    return edges;
}

WindowRect resized(const WindowRect& start, unsigned edges, int dx, int dy, int min_w, int min_h) {
    WindowRect r = start;
    if (edges & EdgeRight) r.w = std::max(start.w + dx, min_w);
    if (edges & EdgeBottom) r.h = std::max(start.h + dy, min_h);
    // The position follows from the clamped width, so the right edge stays put at the minimum: x
    // 100, width 500, dx 150 and minimum 400 give width 400 and x 200.
    if (edges & EdgeLeft) {
        r.w = std::max(start.w - dx, min_w);
        r.x = start.x + start.w - r.w;
    }
    if (edges & EdgeTop) {
        r.h = std::max(start.h - dy, min_h);
        r.y = start.y + start.h - r.h;
    }
    return r;
}

WindowSize minimum_in(WindowSize min, const WindowRect& area) {
    if (area.w <= 0 || area.h <= 0) return min;  // no usable area: nothing to hold it to
    return {std::min(min.w, area.w), std::min(min.h, area.h)};
}

WindowRect fit_in_work_area(const WindowRect& want, WindowSize min, const WindowRect& area) {
    if (area.w <= 0 || area.h <= 0 || want.w <= 0 || want.h <= 0) return want;
    // A minimum larger than the area would make the upper bounds of the clamps below fall under
    // their lower ones.
    min = minimum_in(min, area);
    WindowRect r = want;
    const double shrink = std::min({1.0, static_cast<double>(area.w) / want.w, static_cast<double>(area.h) / want.h});
    if (shrink < 1.0) {
        r.w = std::min(area.w, static_cast<int>(std::floor(want.w * shrink + 0.5)));
        r.h = std::min(area.h, static_cast<int>(std::floor(want.h * shrink + 0.5)));
    }
    // The minimum outranks the aspect: 1200x660 in a 1000x600 area shrinks to 1000x550, and a
    // minimum height of 560 then makes it 1000x560.
    r.w = std::max(r.w, min.w);
    r.h = std::max(r.h, min.h);
    r.x = std::clamp(want.x, area.x, area.x + area.w - r.w);
    r.y = std::clamp(want.y, area.y, area.y + area.h - r.h);
    return r;
}

std::size_t monitor_of(const WindowRect& window, std::span<const WindowRect> monitors) {
    std::size_t best = 0;
    long long most = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const long long o = overlap(window, monitors[i]);
        if (o > most) {
            most = o;
            best = i;
        }
    }
    // A window off every monitor goes to the one nearest its centre; ties keep the earlier index,
    // and an empty list gives 0.
    if (most > 0) return best;
    const double cx = window.x + window.w / 2.0;
    const double cy = window.y + window.h / 2.0;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const double d = distance_squared_to(monitors[i], cx, cy);
        if (d < nearest) {
            nearest = d;
            best = i;
        }
    }
    return best;
}

WindowRect restored_under_pointer(double press_x, double press_y, int maximized_w, WindowSize restored,
                                  double pointer_x, double pointer_y) {
    // Keeps the pointer at the same fraction of the width: a press at 960 of 1920 lies 400 into a
    // restored width of 800.
    const double fraction = maximized_w > 0 ? std::clamp(press_x / maximized_w, 0.0, 1.0) : 0.5;
    const double x = pointer_x - fraction * restored.w;
    const double y = pointer_y - std::clamp(press_y, 0.0, static_cast<double>(std::max(restored.h - 1, 0)));
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), restored.w, restored.h};
}

}  // namespace rv
