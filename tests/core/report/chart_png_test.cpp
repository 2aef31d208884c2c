/*
 * Renders traces to PNG, unpacks the bytes back into a raster with a small decoder of its own, and
 * checks single pixels or counts pixels of a colour. The decoder asserts the container on the way,
 * so a test that renders through it also tests chunks, checksums and row layout. Other tests draw
 * straight into a Raster or ask for the axes, which pins down rounding, clipping and label
 * placement without the PNG step. The plot spans columns 40 to 638 and rows 16 to 350, and the
 * expected positions are worked out from those edges.
 */
#include "core/report/chart_png.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/report/zip.h"
#include "tests/core/report/report_checks.h"
#include "tests/support/report_traces.h"

namespace rv {
namespace {

// Pixels are compared by exact value, without tolerance, so each constant has to equal the colour
// the chart draws with. The distinct values also let a count of one colour stand for one layer of
// the picture.
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb GRID{212, 212, 212};
constexpr Rgb AXES{90, 90, 90};
constexpr Rgb TRACE{18, 18, 18};
constexpr Rgb MARK{214, 28, 28};
constexpr Rgb TEXT{60, 60, 60};

// Reads four bytes, highest first; the caller keeps at + 3 inside the buffer. The first byte is
// widened before its shift because a byte of 0x80 or more moved up by 24 would reach the sign bit
// of int.
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// Checks the whole PNG container and gives back the raster it holds.
Raster decode_chart_png(const Bytes& png) {
    Raster r;
    // The size is fixed because nothing is compressed: 8 bytes of signature, 25 of IHDR, 12 +
    // 728472 of IDAT and 12 of IEND make 728529.
    EXPECT_EQ(png.size(), 728529u);
    // EXPECT only records a failure and goes on, and ASSERT needs a function returning void.
    // Leaving here keeps the fixed offsets below from being read in a buffer of another size.
    if (png.size() != 728529u) return r;
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}));
    std::size_t at = 8;
    std::vector<std::string> types;
    Bytes idat;
    // A chunk takes at least 12 bytes (length, type and CRC of 4 each), so the empty IEND at the
    // very end is still read.
    while (at + 12 <= png.size()) {
        const std::uint32_t len = be32(png, at);
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        // The CRC covers the type and the data but not the length, hence a body that begins at the
        // type. The data itself starts at offset 4 of it.
        const Bytes body(png.begin() + at + 4, png.begin() + at + 8 + len);
        EXPECT_EQ(be32(png, at + 8 + len), crc32(body)) << type;
        if (type == "IHDR") {
            // 0x0282 is 642 pixels wide and 0x017A is 378 high, then 8 bits a channel, colour type
            // 2 (RGB) and zeros for compression, filter and interlace.
            EXPECT_EQ(Bytes(body.begin() + 4, body.end()), (Bytes{0, 0, 2, 0x82, 0, 0, 1, 0x7A, 8, 2, 0, 0, 0}));
        }
        if (type == "IDAT") idat.assign(body.begin() + 4, body.end());
        types.push_back(type);
        at += 12 + len;
    }
    EXPECT_EQ(at, png.size());
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // 2 bytes of zlib header, 12 block headers of 5, 728406 raw bytes and 4 of checksum.
    EXPECT_EQ(idat.size(), 728472u);
    // zlib: header, stored blocks, Adler-32.
    EXPECT_EQ(idat[0], 0x78);
    EXPECT_EQ(idat[1], 0x01);
    Bytes raw;
    std::size_t p = 2;
    int blocks = 0;
    // The counter is raised after each body, so the block flagged as last is counted too.
    for (bool last = false; !last && p + 5 <= idat.size(); ++blocks) {
        last = idat[p] == 1;
        EXPECT_TRUE(idat[p] == 0 || idat[p] == 1);
        // Deflate stores these lengths low byte first, unlike the big-endian numbers of PNG; the
        // second is the first with its 16 bits inverted.
        const std::uint32_t len = idat[p + 1] | (idat[p + 2] << 8);
        const std::uint32_t nlen = idat[p + 3] | (idat[p + 4] << 8);
        EXPECT_EQ(len ^ 0xFFFFu, nlen);
        // A stored block holds at most 65535 bytes: 728406 = 11 x 65535 + 7521.
        EXPECT_EQ(len, last ? 7521u : 65535u);
        raw.insert(raw.end(), idat.begin() + p + 5, idat.begin() + p + 5 + len);
        p += 5 + len;
    }
    EXPECT_EQ(blocks, 12);
    EXPECT_EQ(p + 4, idat.size());
    // Adler-32 is taken over the raw bytes, without the block headers, and is stored highest byte
    // first.
    EXPECT_EQ(be32(idat, p), adler32(raw));
    EXPECT_EQ(raw.size(), 728406u);
    // 728406 is 378 rows of 1 + 642 x 3 bytes. With another length no row is copied, as the
    // offsets would run wrong.
    for (int y = 0; y < CHART_HEIGHT && raw.size() == 728406u; ++y) {
        EXPECT_EQ(raw[y * 1927], 0) << "filter of row " << y;
        // Filter 0 means the row holds plain pixel bytes, so dropping its first byte is all the
        // unfiltering needed.
        std::copy(raw.begin() + y * 1927 + 1, raw.begin() + (y + 1) * 1927, r.pixels.begin() + y * 1926);
    }
    return r;
}

// Rows run from the top, three bytes a pixel: (40, 200) starts at (200 x 642 + 40) x 3 = 385320.
// Nothing is clipped here, so x and y have to lie within the raster.
Rgb pixel(const Raster& r, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * CHART_WIDTH + x) * 3;
    return {r.pixels[at], r.pixels[at + 1], r.pixels[at + 2]};
}

std::size_t count_colour(const Raster& r, Rgb c) {
    std::size_t n = 0;
    for (int y = 0; y < CHART_HEIGHT; ++y)
        for (int x = 0; x < CHART_WIDTH; ++x) n += pixel(r, x, y) == c;
    return n;
}

TEST(ChartPng, Checksums) {
    // Adler-32 starts its low sum at 1 and its high sum at 0, so no input gives 1.
    EXPECT_EQ(adler32(Bytes{}), 1u);
    EXPECT_EQ(adler32(Bytes{'W', 'i', 'k', 'i', 'p', 'e', 'd', 'i', 'a'}), 0x11E60398u);
    const Bytes z = zlib_stored(Bytes{});
    // Empty input still needs one block flagged as last, with length 0 and its inverse 0xFFFF,
    // followed by the checksum 1.
    EXPECT_EQ(z, (Bytes{0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0, 0, 0, 1}));
    Bytes out;
    png_chunk(out, "IEND", {});
    EXPECT_EQ(out, (Bytes{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

TEST(ChartPng, PlainTraceRendersGridAxesTraceAndMarks) {
    const Raster r = decode_chart_png(render_chart_png(test::plain_report_trace()));
    EXPECT_EQ(pixel(r, 40, 200), AXES);
    EXPECT_EQ(pixel(r, 300, 350), AXES);
    EXPECT_EQ(pixel(r, 0, 0), WHITE);
    EXPECT_GT(count_colour(r, TRACE), 500u);
    EXPECT_GT(count_colour(r, MARK), 4u * 15);  // four marks of 16 to 31 pixels
    EXPECT_GT(count_colour(r, GRID), 1000u);
    // "dB" at (2, 4): the B's top row is 30 = columns 0..3 of its cell (x 8..11).
    EXPECT_EQ(pixel(r, 8, 4), TEXT);
    EXPECT_EQ(pixel(r, 12, 4), WHITE);
}

// The plain trace keeps its events here, so the absence of marks comes from the sample count and
// not from an empty event list.
TEST(ChartPng, ShortTracesDrawNeitherTraceNorMarks) {
    for (std::size_t n : {0u, 1u}) {
        Trace t = test::plain_report_trace();
        t.samples = Samples(std::vector<double>(n, -3.0));
        const Raster r = decode_chart_png(render_chart_png(t));
        EXPECT_EQ(count_colour(r, TRACE), 0u) << n;
        EXPECT_EQ(count_colour(r, MARK), 0u) << n;
        EXPECT_GT(count_colour(r, GRID), 0u) << n;
        EXPECT_EQ(pixel(r, 40, 100), AXES) << n;
    }
}

TEST(ChartPng, EventPastTheSamplesIsMarkedAtTheBottom) {
    Trace t = test::trace_with_samples(std::vector<double>(1000, -2.0), 1.0, 2000.0);
    TraceEvent e;
    e.sample_index = 1500;
    t.events = {e};
    const Raster r = decode_chart_png(render_chart_png(t));
    // The 2000 m range fills 598 columns: 40 + 1500 / 2000 x 598 = 488.5, rounded to 489. The mark
    // stands on the bottom edge and is 16 pixels high.
    for (int y = 335; y <= 350; ++y) EXPECT_EQ(pixel(r, 489, y), MARK) << y;
    EXPECT_NE(pixel(r, 489, 334), MARK);
    EXPECT_EQ(count_colour(r, MARK), 16u);
}

TEST(ChartPng, TraceAndMarksStayInThePlot) {
    // 2000 samples at 1 m over a 500 m range, an infinite sample, marks past the range.
    std::vector<double> levels(2000);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = -0.01 * static_cast<double>(i);
    levels[100] = std::numeric_limits<double>::infinity();
    Trace t = test::trace_with_samples(levels, 1.0, 500.0);
    for (std::uint64_t i : {100u, 499u, 1500u, 5000u}) {
        TraceEvent e;
        e.sample_index = i;
        t.events.push_back(e);
    }
    const Raster r = decode_chart_png(render_chart_png(t));
    std::size_t trace = 0, marks = 0;
    for (int y = 0; y < CHART_HEIGHT; ++y) {
        for (int x = 0; x < CHART_WIDTH; ++x) {
            const Rgb c = pixel(r, x, y);
            // Grid, axes and labels may lie outside the plot, so only the trace and the marks are
            // held to its edges.
            if (c != TRACE && c != MARK) continue;
            (c == TRACE ? trace : marks) += 1;
            EXPECT_TRUE(x >= 40 && x <= 638 && y >= 16 && y <= 350) << "pixel at " << x << ", " << y;
        }
    }
    // Columns 40 to 638 are 599, so a line that crosses them all has more than 598 pixels.
    EXPECT_GT(trace, 598u);  // the line reaches across the plot
    EXPECT_GT(marks, 2u * 15);  // the two marks within the range
}

TEST(ChartPng, TheDistanceAxisCountsFromWhereTheFibreStarts) {
    // 1000 samples of 1 m, the fibre starting 250 in: the axis runs from -0.25 km to
    // 0.75 km, and the tick at 0 stands on the begin's mark, a quarter into the plot.
    std::vector<double> levels(1000);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = -0.01 * static_cast<double>(i);
    Trace t = test::trace_with_samples(levels, 1.0);
    t.zero.index = 250;
    TraceEvent begin;
    begin.kind = EventKind::Start;
    begin.sample_index = 250;
    t.events = {begin};
    const ChartAxes a = chart_axes(t);
    EXPECT_DOUBLE_EQ(a.x_min_km, -0.25);
    EXPECT_DOUBLE_EQ(a.x_max_km, 0.75);
    EXPECT_DOUBLE_EQ(a.x_step, 0.2);
    const Raster r = decode_chart_png(render_chart_png(t));
    std::vector<int> mark_columns;
    for (int x = 0; x < CHART_WIDTH; ++x) {
        for (int y = 16; y <= 350; ++y) {
            if (pixel(r, x, y) == MARK) {
                mark_columns.push_back(x);
                // One hit is enough: each column goes into the list once, whatever the height of
                // its mark.
                break;
            }
        }
    }
    ASSERT_EQ(mark_columns, std::vector<int>{190});  // 40 + 0.25 x 598, rounded
    // The grid line of tick 0 shares the mark's column and shows above the mark, near the top of
    // the plot.
    EXPECT_EQ(pixel(r, 190, 17), GRID);
    // Labels "-0.2" and "0" below their lines: the minus sign left of the axis's
    // first tick, the "0" centred under the begin.
    EXPECT_EQ(pixel(r, 190, 357), TEXT);  // row 0 of "0" lies on its middle three columns
    // "-0.2" is 23 wide, centred on 40 + 0.05 x 598: its minus sign's row spans 58..62.
    for (int x = 58; x <= 62; ++x) EXPECT_EQ(pixel(r, x, 360), TEXT) << x;
}

TEST(ChartPng, LevelLabelsAreRightAligned) {
    // Levels -13.4 .. -12: step 0.5, labelled ticks -13.00 and -12.50.
    Trace t = test::trace_with_samples({-13.4, -12.0}, 1.0);
    const ChartAxes a = chart_axes(t);
    ASSERT_DOUBLE_EQ(a.y_step, 0.5);
    const Raster r = decode_chart_png(render_chart_png(t));
    // A glyph is 7 rows high, so text centred on its tick starts 3 rows above it, and the minus
    // sign lies in row 3.
    const int y0 = static_cast<int>(std::round(chart_value_to_y(a, -12.5) - 3.0f));
    // "-12.50" is 35 pixels wide and starts at 1, so it ends just before 36, clear of the axis at
    // 40.
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(pixel(r, x, y0 + 3), TEXT) << x;  // the minus sign
    for (int y = y0; y < y0 + 7; ++y) EXPECT_EQ(pixel(r, 0, y), WHITE);
}

TEST(ChartPng, LineDrawingAndBitmapFont) {
    Raster r;
    // One pixel is set for each column, at the rounded height: 0, 0.33, 0.67 and 1 give rows 0, 0,
    // 1 and 1.
    draw_line(r, 0.0f, 0.0f, 3.0f, 1.0f, TRACE);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}) {
        EXPECT_EQ(pixel(r, x, y), TRACE) << x << "," << y;
    }
    EXPECT_EQ(count_colour(r, TRACE), 4u);
    draw_line(r, 5.0f, 5.0f, 5.0f, 5.0f, MARK);  // a point
    EXPECT_EQ(pixel(r, 5, 5), MARK);
    draw_line(r, -10.0f, 377.0f, 700.0f, 377.0f, GRID);  // runs off both sides
    EXPECT_EQ(pixel(r, 0, 377), GRID);
    EXPECT_EQ(pixel(r, 641, 377), GRID);

    Raster t;
    // The position is rounded to whole pixels, so 10.4 and 9.6 both become 10. The "e" and "+"
    // leave no pixels.
    draw_bitmap_text(t, 10.4f, 9.6f, "1e+");
    EXPECT_EQ(pixel(t, 12, 10), TEXT);  // row 0 of "1" is 4: the middle column
    EXPECT_EQ(pixel(t, 11, 10), WHITE);
    EXPECT_EQ(count_colour(t, TEXT), 10u);  // only the "1": 1+2+1+1+1+1+3 bits
    // A character takes 5 columns and a gap of 1, with no gap after the last: 6 x 6 - 1 = 35. An
    // empty text is 0 rather than -1, and the two UTF-8 bytes of the micro sign count as one
    // character.
    EXPECT_EQ(bitmap_text_width(""), 0);
    EXPECT_EQ(bitmap_text_width("-12.50"), 35);
    EXPECT_EQ(bitmap_text_width("\xC2\xB5m"), 11);
    Raster k;
    draw_bitmap_text_right(k, 20.0f, 0.0f, "km");
    EXPECT_EQ(pixel(k, 9, 0), TEXT);  // "k" starts at 20 - 11
}

TEST(ChartPng, FarAndNonFiniteCoordinatesAreCheap) {
    const float inf = std::numeric_limits<float>::infinity();
    const auto start = std::chrono::steady_clock::now();
    Raster r;
    // Stepping through 1e30 pixels would never finish in the time allowed below, so the work has
    // to be bounded by the raster. The visible part of the diagonal must still be drawn.
    draw_line(r, 0.0f, 0.0f, 1e30f, 1e30f, TRACE);
    EXPECT_EQ(pixel(r, 100, 100), TRACE);
    draw_line(r, 200.0f, 10.0f, 200.0f, -inf, MARK);
    EXPECT_EQ(pixel(r, 200, 0), MARK);
    draw_line(r, std::nanf(""), 0.0f, 1.0f, 1.0f, MARK);
    draw_line(r, 1e9f, 1e9f, 2e9f, 2e9f, MARK);
    draw_bitmap_text(r, 1e30f, -inf, "123");
    draw_bitmap_text(r, std::nanf(""), 0.0f, "123");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(ChartPng, LevelMapping) {
    ChartAxes a;
    a.y_lo = 0.0;
    a.y_hi = 10.0;
    // The level is scaled onto 334 rows and counted up from 350: 350 - 0.5 x 334 = 183.
    EXPECT_FLOAT_EQ(chart_value_to_y(a, 5.0), 183.0f);
    EXPECT_FLOAT_EQ(chart_value_to_y(a, 0.0), 350.0f);
    EXPECT_FLOAT_EQ(chart_value_to_y(a, 10.0), 16.0f);
    // The scaled result is far beyond the range of float, where a plain conversion would not stay
    // finite.
    EXPECT_TRUE(std::isfinite(chart_value_to_y(a, 1e300)));
}

TEST(ChartPng, AwkwardTracesStillGiveAValidPicture) {
    const Raster r = decode_chart_png(render_chart_png(test::long_report_trace()));
    EXPECT_GT(count_colour(r, TRACE), 0u);
    Trace huge = test::trace_with_samples({1e300, -1e300, 0.0}, 1e300, 0.0);
    TraceEvent e;
    // The largest index times a spacing of 1e300 overflows double to infinity, so the mark's
    // position has to cope with that as well.
    e.sample_index = std::numeric_limits<std::uint64_t>::max();
    huge.events = {e};
    // The raster is not needed: the decoder's own expectations are the test.
    decode_chart_png(render_chart_png(huge));
}

}  // namespace
}  // namespace rv
