#include <gtest/gtest.h>

#include "src/platform/window_edges.h"

namespace rv {
namespace {

TEST(WindowEdges, TheBandAlongEachEdgeAndCornerResizes) {
    struct Case {
        double x, y;
        unsigned edges;
    };
    const Case cases[] = {
        {600, 300, EdgeNone},                 {0, 300, EdgeLeft},
        {4, 300, EdgeLeft},                   {5, 300, EdgeNone},
        {1199, 300, EdgeRight},               {1195, 300, EdgeRight},
        {1194, 300, EdgeNone},                {600, 0, EdgeTop},
        {600, 659, EdgeBottom},               {0, 0, EdgeLeft | EdgeTop},
        {13, 2, EdgeLeft | EdgeTop},          {14, 2, EdgeTop},
        {2, 13, EdgeLeft | EdgeTop},          {1199, 659, EdgeRight | EdgeBottom},
        {1190, 658, EdgeRight | EdgeBottom},  {1199, 0, EdgeRight | EdgeTop},
        {0, 659, EdgeLeft | EdgeBottom},      {-1, 300, EdgeNone},
        {1200, 300, EdgeNone},                {600, 660, EdgeNone},
    };
    for (const Case& c : cases) EXPECT_EQ(edges_at(c.x, c.y, 1200, 660), c.edges) << c.x << ", " << c.y;
}

TEST(WindowEdges, DraggedEdgesMoveTheOppositeOnesNeverBelowTheMinimum) {
    const WindowRect start{100, 50, 1200, 660};
    struct Case {
        unsigned edges;
        int dx, dy;
        WindowRect expected;
    };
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

}  // namespace
}  // namespace rv
