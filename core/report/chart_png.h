#pragma once
// The chart picture of a trace for the workbook: a 642 × 378 RGB raster drawn
// with simple lines and a 5 × 7 bitmap font, encoded as a PNG with stored
// (uncompressed) deflate blocks.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/trace.h"
#include "core/report/report_text.h"

namespace rv {

inline constexpr int CHART_WIDTH = 642;
inline constexpr int CHART_HEIGHT = 378;

using Rgb = std::array<std::uint8_t, 3>;

// Rows from the top, pixels from the left, 3 bytes each; white at the start.
struct Raster {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(CHART_WIDTH * CHART_HEIGHT * 3, 255);
};

// The PNG file of the trace's chart (always 728,529 bytes).
Bytes render_chart_png(const Trace& trace);

// Writes one pixel; positions outside the raster are ignored.
void set_pixel(Raster& raster, int x, int y, Rgb colour);
// A line of single-precision end points, both ends included.
void draw_line(Raster& raster, float x0, float y0, float x1, float y1, Rgb colour);
// Text from its top-left corner, 6 pixels per character; unknown characters stay blank.
void draw_bitmap_text(Raster& raster, float x, float y, std::string_view text);
void draw_bitmap_text_right(Raster& raster, float x, float y, std::string_view text);
int bitmap_text_width(std::string_view text);

// The pixel row of a level on the chart of these axes.
float chart_value_to_y(const ChartAxes& axes, double level);

// The PNG file of a raster.
Bytes encode_png(const Raster& raster);
// Appends one chunk: length, type, data, CRC-32 of type and data.
void png_chunk(Bytes& output, std::string_view type, const Bytes& data);
// The zlib stream of data in stored deflate blocks of at most 65,535 bytes.
Bytes zlib_stored(const Bytes& data);
std::uint32_t adler32(const Bytes& data);

}  // namespace rv
