#pragma once
// The geometry of a window without a system frame: a band along each edge and
// corner resizes it, the first window fits the monitor's work area, and a
// maximised window dragged by its title bar comes back under the pointer.
// Pure geometry in device pixels, shared by the Linux runner (which resizes
// and moves the window itself) and the Windows frame (which tells the system
// where the edges are).
#include <cstddef>
#include <span>

namespace rv {

enum WindowEdge : unsigned { EdgeNone = 0, EdgeLeft = 1, EdgeRight = 2, EdgeTop = 4, EdgeBottom = 8 };

inline constexpr float RESIZE_BAND_POINTS = 4;     // along each edge, resizes
inline constexpr float RESIZE_CORNER_POINTS = 12;  // along the band from a corner: the corner resizes both ways

// The edges a point at (x, y) of a window w × h pixels large lies on at
// `scale` pixels per point (EdgeNone inside, beyond the band, or outside the
// window); near a corner both. The band is at least one pixel wide.
unsigned edges_at(double x, double y, int w, int h, float scale);

struct WindowRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const WindowRect&) const = default;
};

// The window `start` with `edges` moved by (dx, dy), no smaller than
// min_w × min_h; the opposite edges stay where they are.
WindowRect resized(const WindowRect& start, unsigned edges, int dx, int dy, int min_w, int min_h);

struct WindowSize {
    int w = 0;
    int h = 0;
    bool operator==(const WindowSize&) const = default;
};

// The minimum size `min`, no larger than the work area `area`.
WindowSize minimum_in(WindowSize min, const WindowRect& area);

// The first window: `want` (where the system put it, at the size asked for)
// shrunk into the work area `area` keeping its aspect, but never below the
// minimum (itself held within the area); then moved as little as it takes to
// lie inside the area. A window that fits stays where it is.
WindowRect fit_in_work_area(const WindowRect& want, WindowSize min, const WindowRect& area);

// Which of `monitors` a window at `window` is on: the one it overlaps most,
// else the one nearest to its centre; 0 when there are none.
std::size_t monitor_of(const WindowRect& window, std::span<const WindowRect> monitors);

// A maximised window `maximized_w` pixels wide, pressed at (press_x, press_y)
// of its own and dragged: restored to `restored` size, placed so that the
// press point stands under the pointer (pointer_x, pointer_y on the screen) at
// the same fraction of the width, and at the same height from the top.
WindowRect restored_under_pointer(double press_x, double press_y, int maximized_w, WindowSize restored,
                                  double pointer_x, double pointer_y);

}  // namespace rv
