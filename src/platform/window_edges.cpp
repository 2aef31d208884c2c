#include "src/platform/window_edges.h"

#include <algorithm>

namespace rv {

unsigned edges_at(double x, double y, int w, int h) {
    if (x < 0 || y < 0 || x >= w || y >= h) return EdgeNone;
    const bool in_band = x < RESIZE_BAND || y < RESIZE_BAND || x >= w - RESIZE_BAND || y >= h - RESIZE_BAND;
    if (!in_band) return EdgeNone;
    // In the band, a corner reaches RESIZE_CORNER along both of its edges.
    unsigned edges = EdgeNone;
    if (x < RESIZE_CORNER) {
        edges |= EdgeLeft;
    } else if (x >= w - RESIZE_CORNER) {
        edges |= EdgeRight;
    }
    if (y < RESIZE_CORNER) {
        edges |= EdgeTop;
    } else if (y >= h - RESIZE_CORNER) {
        edges |= EdgeBottom;
    }
    return edges;
}

WindowRect resized(const WindowRect& start, unsigned edges, int dx, int dy, int min_w, int min_h) {
    WindowRect r = start;
    if (edges & EdgeRight) r.w = std::max(start.w + dx, min_w);
    if (edges & EdgeBottom) r.h = std::max(start.h + dy, min_h);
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

}  // namespace rv
