/*
 * Draws a trace into an RGB raster and encodes it as PNG. Data flows from the chart axes through
 * level and distance mappings to pixel coordinates, which lines and bitmap text write through
 * set_pixel, where pixels outside the raster are dropped. Later drawing overwrites earlier
 * drawing, so the order is grid and labels, axes, trace line, event marks. The finished raster is
 * then wrapped in stored, uncompressed zlib blocks inside PNG chunks.
 */
#include "core/report/chart_png.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/edit/trace_ops.h"
#include "core/report/chart_common.h"
#include "core/report/text_codec.h"
#include "core/report/zip.h"

namespace rv {

namespace {

constexpr Rgb GRID{212, 212, 212};
constexpr Rgb AXES{90, 90, 90};
constexpr Rgb TRACE{18, 18, 18};
constexpr Rgb MARK{214, 28, 28};
constexpr Rgb TEXT{60, 60, 60};

// The plot area in pixels, 598 wide and 334 high. The mappings below repeat these sizes and the
// offsets 40 and 350 as plain numbers, so all of them have to change together.
constexpr float PLOT_LEFT = 40.0f;
constexpr float PLOT_RIGHT = 638.0f;
constexpr float PLOT_TOP = 16.0f;
constexpr float PLOT_BOTTOM = 350.0f;

// Doubles beyond the float range (or huge floats) would overflow the casts
// below; keep them large but finite. NaN passes through.
float to_float(double v) {
    if (std::isnan(v)) return static_cast<float>(v);
    return static_cast<float>(std::clamp(v, -1e30, 1e30));
}

// A character of 5 by 7 pixels: one number per row from the top, bit 16 being the leftmost column,
// so a row of 31 is filled across.
struct Glyph {
    char32_t ch;
    std::uint8_t rows[7];
};

constexpr Glyph GLYPHS[] = {
    {'-', {0, 0, 0, 31, 0, 0, 0}},          {'.', {0, 0, 0, 0, 0, 6, 6}},
    {'0', {14, 17, 19, 21, 25, 17, 14}},    {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},        {'3', {14, 17, 1, 6, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},        {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},      {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}},    {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'B', {30, 17, 17, 30, 17, 17, 30}},    {'d', {1, 1, 15, 17, 17, 17, 15}},
    {'k', {16, 16, 18, 20, 24, 20, 18}},    {'m', {0, 0, 26, 21, 21, 21, 21}},
};

// Null for a character the table lacks; draw_bitmap_text then leaves its cell blank.
const Glyph* glyph_of(char32_t c) {
    for (const auto& g : GLYPHS) {
        if (g.ch == c) return &g;
    }
    return nullptr;
}

// PNG lengths and checksums, and the Adler-32 in a zlib stream, are stored most significant byte
// first.
void put32be(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Holds a level outside the axis on the plot's edge, so the trace line runs along the edge there
// instead of being interrupted.
float clamp_plot_y(float y) { return std::clamp(y, PLOT_TOP, PLOT_BOTTOM); }

}  // namespace

void set_pixel(Raster& raster, int x, int y, Rgb colour) {
    if (x < 0 || x >= CHART_WIDTH || y < 0 || y >= CHART_HEIGHT) return;
    // Rows lie one after another from the top, three bytes per pixel.
    const std::size_t at = (static_cast<std::size_t>(y) * CHART_WIDTH + static_cast<std::size_t>(x)) * 3;
    raster.pixels[at] = colour[0];
    raster.pixels[at + 1] = colour[1];
    raster.pixels[at + 2] = colour[2];
}

// Steps along the longer of the two directions, which leaves no gaps: from (0, 0) to (10, 4) takes
// 10 steps, and step 3 sets (3, 1) after rounding 1.2. Both end points are drawn.
void draw_line(Raster& raster, float x0, float y0, float x1, float y1, Rgb colour) {
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return;
    float dx = x1 - x0;
    float dy = y1 - y0;
    // An infinite difference also takes this branch. The ends are clamped to finite values first
    // because clip_segment refuses coordinates that are not finite.
    if (!(std::max(std::fabs(dx), std::fabs(dy)) <= 4096.0f)) {
        // Cut to a box a little larger than the raster, so that a line reaching far
        // outside costs no more steps than one across it.
        PlotPoint a{std::clamp<double>(x0, -1e7, 1e7), std::clamp<double>(y0, -1e7, 1e7)};
        PlotPoint b{std::clamp<double>(x1, -1e7, 1e7), std::clamp<double>(y1, -1e7, 1e7)};
        if (!clip_segment(PlotBox{-2.0, -2.0, CHART_WIDTH + 1.0, CHART_HEIGHT + 1.0}, a, b)) return;
        x0 = static_cast<float>(a.x), y0 = static_cast<float>(a.y), x1 = static_cast<float>(b.x), y1 = static_cast<float>(b.y);
        dx = x1 - x0;
        dy = y1 - y0;
    }
    // At least one step, so that a line of zero length still sets its pixel and t is not 0 / 0.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float px = std::round(x0 + dx * t);
        const float py = std::round(y0 + dy * t);
        // Tested while still float, so that only values within the raster are cast to int.
        if (px < 0.0f || px >= CHART_WIDTH || py < 0.0f || py >= CHART_HEIGHT) continue;
        set_pixel(raster, static_cast<int>(px), static_cast<int>(py), colour);
    }
}

int bitmap_text_width(std::string_view text) {
    const auto n = decode_utf8(text).size();
    // Five columns and a gap per character, without the gap after the last: "1.50" is 23 pixels
    // wide. Characters are counted after decoding, not as bytes.
    return n == 0 ? 0 : static_cast<int>(6 * n - 1);
}

// The point (x, y) is the top left corner of the first character.
void draw_bitmap_text(Raster& raster, float x, float y, std::string_view text) {
    if (std::isnan(x) || std::isnan(y)) return;
    // The clamp keeps the casts, and the additions to x0 and y0 below, within the range of int.
    const int x0 = static_cast<int>(std::round(std::clamp(x, -1e6f, 1e6f)));
    const int y0 = static_cast<int>(std::round(std::clamp(y, -1e6f, 1e6f)));
    int cell = 0;
    for (const char32_t ch : decode_utf8(text)) {
        if (const Glyph* g = glyph_of(ch)) {
            for (int r = 0; r < 7; ++r) {
                for (int col = 0; col < 5; ++col) {
                    if (g->rows[r] & (16 >> col)) set_pixel(raster, x0 + cell + col, y0 + r, TEXT);
                }
            }
        }
        cell += 6;
        if (x0 + cell >= CHART_WIDTH) break;  // the rest lies right of the raster
    }
}

void draw_bitmap_text_right(Raster& raster, float x, float y, std::string_view text) {
    draw_bitmap_text(raster, x - static_cast<float>(bitmap_text_width(text)), y, text);
}

// Pixel rows count downwards, so y_lo lands on 350 and y_hi on 16; on an axis from 0 to 10, level
// 5 gives 183. The result is not limited to the plot, which is left to the callers. The smallest
// span of 1e-9 prevents a division by zero on a flat axis.
float chart_value_to_y(const ChartAxes& axes, double level) {
    const double span = std::max(axes.y_hi - axes.y_lo, 1e-9);
    const float f = to_float((level - axes.y_lo) / span);
    return 350.0f - f * 334.0f;
}

std::uint32_t adler32(const Bytes& data) {
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        // Reducing after every byte keeps both sums below 65521, so they fit the two 16-bit halves
        // of the result. A single byte of 1 gives a = 2 and b = 2, hence 131074.
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return b * 65536u + a;
}

// A stored block has a 16-bit length, so longer data is split: 70000 bytes become blocks of 65535
// and 4465. Each block starts with its last-block flag, then the length and its complement, low
// byte first.
Bytes zlib_stored(const Bytes& data) {
    Bytes out = {0x78, 0x01};
    std::size_t at = 0;
    // Runs once even for empty data, since the stream needs a block marked as last.
    do {
        const std::size_t len = std::min<std::size_t>(65535, data.size() - at);
        const bool last = at + len == data.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(len & 0xFF));
        out.push_back(static_cast<std::uint8_t>(len >> 8));
        out.push_back(static_cast<std::uint8_t>(~len & 0xFF));
        out.push_back(static_cast<std::uint8_t>((~len >> 8) & 0xFF));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + len));
        at += len;
    } while (at < data.size());
    // The checksum covers the data itself, without the block headers.
    put32be(out, adler32(data));
    return out;
}

void png_chunk(Bytes& output, std::string_view type, const Bytes& data) {
    put32be(output, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so those two are joined first.
    Bytes body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    output.insert(output.end(), body.begin(), body.end());
    put32be(output, crc32(body));
}

Bytes encode_png(const Raster& raster) {
    const std::size_t row_bytes = CHART_WIDTH * 3;
    Bytes raw;
    raw.reserve(CHART_HEIGHT * (row_bytes + 1));
    for (int y = 0; y < CHART_HEIGHT; ++y) {
        // Each PNG row opens with its filter type; 0 means the bytes follow unchanged.
        raw.push_back(0);
        const auto from = raster.pixels.begin() + static_cast<std::ptrdiff_t>(y * row_bytes);
        raw.insert(raw.end(), from, from + static_cast<std::ptrdiff_t>(row_bytes));
    }
    Bytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    put32be(ihdr, CHART_WIDTH);
    put32be(ihdr, CHART_HEIGHT);
    // 8 bits per channel, RGB colour, then the standard compression and filter methods and no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    png_chunk(png, "IHDR", ihdr);
    png_chunk(png, "IDAT", zlib_stored(raw));
    png_chunk(png, "IEND", {});
    return png;
}

Bytes render_chart_png(const Trace& trace) {
    Raster r;
    const ChartAxes a = chart_axes(trace);

    for (const double v : axis_ticks(a.y_lo, a.y_hi, a.y_step)) {
        const float yv = chart_value_to_y(a, v);
        draw_line(r, PLOT_LEFT, yv, PLOT_RIGHT, yv, GRID);
        // Ticks at either end of the axis get a grid line but no label; the tolerance absorbs
        // rounding in the tick values. Moving up 3 pixels centres the 7-pixel text on its line.
        if (a.y_lo + 1e-9 < v && v < a.y_hi - 1e-9) draw_bitmap_text_right(r, 36.0f, yv - 3.0f, fmt::format("{:.2f}", v));
    }
    for (const double d : axis_ticks(a.x_min_km, a.x_max_km, a.x_step)) {
        const float xd = to_float(chart_x_fraction(a, d)) * 598.0f + 40.0f;
        draw_line(r, xd, PLOT_TOP, xd, PLOT_BOTTOM, GRID);
        // Leaves the right end free for the "km" title: with an axis up to 10 and a step of 2, the
        // label at 8 is drawn and the one at 10 is not.
        if (d < a.x_max_km - 0.25 * a.x_step) {
            const std::string label = distance_tick_label(d);
            draw_bitmap_text(r, xd - 0.5f * static_cast<float>(bitmap_text_width(label)), 357.0f, label);
        }
    }
    draw_line(r, PLOT_LEFT, PLOT_TOP, PLOT_LEFT, PLOT_BOTTOM, AXES);
    draw_line(r, PLOT_LEFT, PLOT_BOTTOM, PLOT_RIGHT, PLOT_BOTTOM, AXES);
    // Axis titles in the text colour.
    draw_bitmap_text(r, 2.0f, 4.0f, "dB");
    draw_bitmap_text_right(r, 638.0f, 357.0f, "km");

    const std::size_t n = trace.samples.size();
    const auto indices = chart_sample_indices(n);
    // With fewer than two samples the chart keeps its grid and axes but gets neither line nor
    // event marks.
    if (!indices.empty()) {
        const double spacing = trace.header.sample_spacing_m;
        // Without an acquisition range the samples' own extent serves, 2000 samples at 0.64 m
        // giving 1280 m. The lower limit prevents a division by zero when the spacing is 0.
        const double range = trace.header.acquisition_range_m > 0.0
                                 ? trace.header.acquisition_range_m
                                 : std::max(static_cast<double>(n) * spacing, 1e-9);
        // From the axis's start, the first sample's distance.
        const double first_m = a.x_min_km * 1000.0;
        // Maps a sample to its column: 320 m past the first sample in a range of 1280 m is a
        // quarter of the width, 189.5.
        auto x_of = [&](std::uint64_t i) {
            return to_float((sample_distance_m(trace, i) - first_m) / range) * 598.0f + 40.0f;
        };
        // Samples beyond the range would run past the plot: the line and the marks
        // are cut to it (a segment inside keeps its exact end points).
        const PlotBox plot{PLOT_LEFT, PLOT_TOP, PLOT_RIGHT, PLOT_BOTTOM};
        std::vector<PlotPoint> points;
        points.reserve(indices.size());
        for (const std::size_t i : indices) {
            // Levels are already held to the plot's height here, so the clipping below only has to
            // cut in the x direction.
            points.push_back({x_of(i), clamp_plot_y(chart_value_to_y(a, chart_level(trace.samples[i], a)))});
        }
        for (const auto& run : clip_polyline(points, plot)) {
            for (std::size_t k = 1; k < run.size(); ++k) {
                draw_line(r, static_cast<float>(run[k - 1].x), static_cast<float>(run[k - 1].y),
                          static_cast<float>(run[k].x), static_cast<float>(run[k].y), TRACE);
            }
        }
        for (const auto& e : trace.events) {
            const float x = x_of(e.sample_index);
            const float ye = chart_value_to_y(a, event_mark_level(trace, e, a));
            // The mark reaches 15 pixels to either side of the level but stays in the plot: at ye
            // = 20 it runs from 16 to 35.
            PlotPoint from{x, std::max(ye - 15.0f, PLOT_TOP)}, to{x, std::min(ye + 15.0f, PLOT_BOTTOM)};
            // An event beyond the drawn range gets no mark.
            if (!clip_segment(plot, from, to)) continue;
            draw_line(r, static_cast<float>(from.x), static_cast<float>(from.y), static_cast<float>(to.x),
                      static_cast<float>(to.y), MARK);
        }
    }
    return encode_png(r);
}

}  // namespace rv
