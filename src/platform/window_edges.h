#pragma once
// The edges of a window without a system frame: a band along each edge and
// corner resizes it. Pure geometry, shared by the Linux runner (which resizes
// the window itself) and the Windows frame (which tells the system where the
// edges are).
namespace rv {

enum WindowEdge : unsigned { EdgeNone = 0, EdgeLeft = 1, EdgeRight = 2, EdgeTop = 4, EdgeBottom = 8 };

inline constexpr int RESIZE_BAND = 5;     // pixels along each edge that resize
inline constexpr int RESIZE_CORNER = 14;  // along the band from a corner: the corner resizes both ways

// The edges a point at (x, y) of a window w × h wide lies on (EdgeNone
// inside, beyond the band, or outside the window); near a corner both.
unsigned edges_at(double x, double y, int w, int h);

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

}  // namespace rv
