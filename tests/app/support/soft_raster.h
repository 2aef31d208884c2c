#pragma once
// Paints the draw data of the last ImGui frame into a picture on the CPU, the
// way the OpenGL renderer does: a pixel is covered when its centre lies inside
// a triangle (top-left rule on the edges), colours and texture coordinates are
// interpolated across the triangle, the font atlas (which also holds the
// anti-aliased line texture) is sampled bilinearly, and each draw blends over
// what lies below by its alpha. What a test reads from it is what a user sees,
// to within rounding: gaps between strokes, lines smeared over two rows.
//
//   ui.frame();
//   const test::Picture pic = test::rasterize_last_frame(palette.background);
//   EXPECT_EQ(pic.at(10, 20), palette.border);
#include <string>
#include <vector>

#include "src/theme/palette.h"

namespace rv::test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<float> rgb;  // 3 channels a pixel, 0..255, rows top-down

    // The pixel rounded to whole channel values (opaque); black outside.
    Rgba at(int x, int y) const;
};

// The whole display of the current context after its last Render, on `clear`,
// in device pixels (the display size times its framebuffer scale).
Picture rasterize_last_frame(Rgba clear);

// Writes the picture as `name`.png into the folder named by RV_TEST_PICTURES
// when that variable is set, so that a person can look at what a test saw;
// does nothing otherwise.
void keep_picture(const Picture& picture, const std::string& name);

// How far `c` lies from `from` towards `to`, 0 (at `from`) to 1 (at `to`) or
// beyond, measured along the line between them in RGB.
double share_towards(Rgba c, Rgba from, Rgba to);

}  // namespace rv::test
