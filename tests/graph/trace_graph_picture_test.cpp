// The trace graph as it reaches the screen, painted on the CPU from the draw
// data: the curve leaves no empty pixel column between its ends, the grid
// lines are single pixel rows and columns, and the cursors show while they
// are switched on.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/formats/open_trace.h"
#include "core/model/trace.h"
#include "src/graph/trace_graph.h"
#include "tests/app/support/panel_host.h"
#include "tests/app/support/soft_raster.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

Trace trace_of(std::vector<double> levels, double spacing = 1.0) {
    TraceHeader h;
    h.sample_spacing_m = spacing;
    return Trace(h, Samples(std::move(levels)), {});
}

// A sloping fibre with a little noise: the kind of curve whose joints showed
// as holes, dense (many samples a column) or sparse.
Trace sloping(std::size_t n, double noise) {
    std::vector<double> levels(n);
    std::uint64_t state = 99;
    for (std::size_t k = 0; k < n; ++k) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double r = static_cast<double>(state >> 40) / static_cast<double>(1ull << 24) - 0.5;
        levels[k] = 27.0 - 10.0 * static_cast<double>(k) / static_cast<double>(n) + noise * r;
    }
    // A reflection at the start and the noise floor at the end stretch the
    // level range, so that the slope itself is gentle on screen.
    levels[1] = 38.0;
    levels[n - 2] = -10.0;
    return trace_of(std::move(levels));
}

// The graph hosted at (100, 100), 856 x `height`: the plot runs from x 156 to
// 938 (782 wide, so that the grid's fifths fall between pixels) and from y 126
// to 70 above the host's bottom.
class GraphPicture : public test::PanelHost {
public:
    static constexpr int LEFT = 156;
    static constexpr int RIGHT = 938;
    static constexpr int TOP = 126;
    static constexpr int BOTTOM = 526;

    void draw(const Trace& trace, bool dark, float height = 456.0f) {
        palette = Palette::for_mode(dark);
        shown.trace = trace;
        if (frames_run == 0) {
            host(ImVec2(100, 100), ImVec2(856, height), [this] { show_trace_graph(&shown, options, app.view, palette); });
        }
        ui.frame();
        picture = test::rasterize_last_frame(palette.background);
    }

    // How far the pixel lies from the graph's fill towards the curve's colour.
    double ink(int x, int y) const { return test::share_towards(picture.at(x, y), palette.surface, palette.text); }

    // The plot's columns between the curve's first and last column in which no
    // pixel is at least half way to the curve's colour.
    std::vector<int> empty_columns() const {
        std::vector<bool> inked;
        for (int x = LEFT; x < RIGHT; ++x) {
            bool any = false;
            for (int y = TOP - 2; y < BOTTOM + 2 && !any; ++y) any = ink(x, y) >= 0.5;
            inked.push_back(any);
        }
        std::vector<int> empty;
        const auto first = std::find(inked.begin(), inked.end(), true);
        const auto last = std::find(inked.rbegin(), inked.rend(), true).base();
        for (auto it = first; it < last; ++it) {
            if (!*it) empty.push_back(LEFT + static_cast<int>(it - inked.begin()));
        }
        return empty;
    }

    // Inked columns in all.
    int inked_columns() const {
        int count = 0;
        for (int x = LEFT; x < RIGHT; ++x) {
            for (int y = TOP - 2; y < BOTTOM + 2; ++y) {
                if (ink(x, y) >= 0.5) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }

    GraphOptions options{false, false, false, false, std::nullopt};  // the curve alone
    OpenTrace shown;
    test::Picture picture;
};

TEST_F(GraphPicture, TheCurveCoversEveryColumnBetweenItsEnds) {
    struct Case {
        const char* what;
        Trace trace;
        double x0, x1;
    };
    const Case cases[] = {
        {"dense slope, min/max per column", sloping(38'029, 0.05), 0.0, 1.0},
        {"dense noise", sloping(120'000, 20.0), 0.0, 1.0},
        {"about two samples a column", sloping(1'700, 0.2), 0.0, 1.0},
        {"sparse, zoomed in", sloping(5'000, 0.5), 0.5, 0.52},
    };
    for (const bool dark : {false, true}) {
        for (const Case& c : cases) {
            app.view.reset();
            app.view.x0 = c.x0;
            app.view.x1 = c.x1;
            draw(c.trace, dark);
            EXPECT_GT(inked_columns(), RIGHT - LEFT - 4) << c.what;
            EXPECT_EQ(empty_columns(), std::vector<int>{}) << c.what << (dark ? " dark" : " light");
        }
    }
}

// The file whose curve showed stippled, and the largest real file (the most
// samples is a tie between that file and two others), in both looks.
TEST_F(GraphPicture, RealFilesHaveNoEmptyColumnAlongTheCurve) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "instrument files not present");
    std::vector<std::filesystem::path> picks;
    const auto stippled = std::find_if(files.begin(), files.end(), [](const auto& p) {
        return p.filename() == "issue14.sor";
    });
    if (stippled != files.end()) picks.push_back(*stippled);
    picks.push_back(*std::max_element(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return std::filesystem::file_size(a) < std::filesystem::file_size(b);
    }));
    for (const bool dark : {false, true}) {
        for (const auto& path : picks) {
            auto trace = open_trace(path.string());
            ASSERT_TRUE(trace.has_value()) << path;
            app.view.reset();
            draw(*trace, dark);
            EXPECT_GT(inked_columns(), RIGHT - LEFT - 4) << path;
            EXPECT_EQ(empty_columns(), std::vector<int>{}) << path << (dark ? " dark" : " light");
        }
    }
}

// Grid lines at fractional positions are still single pixel columns and rows
// in the border colour, between pixels of the graph's fill.
TEST_F(GraphPicture, GridLinesAreOnePixelRowsAndColumns) {
    options.show_grid = true;
    const Trace flat = trace_of(std::vector<double>(500, -12.0));  // drawn across the middle
    for (const bool dark : {false, true}) {
        draw(flat, dark, 459.0f);  // plot 782 x 403: lines every 156.4 and 80.6 points
        for (int i = 0; i <= 5; ++i) {
            const int x = static_cast<int>(std::floor(LEFT + 782.0 * i / 5.0));
            const int y = 150;
            EXPECT_EQ(picture.at(x, y), palette.border) << "vertical line " << i;
            EXPECT_EQ(picture.at(x - 1, y), palette.surface) << "left of vertical line " << i;
            EXPECT_EQ(picture.at(x + 1, y), palette.surface) << "right of vertical line " << i;
        }
        for (int i = 1; i <= 5; ++i) {
            const int y = static_cast<int>(std::floor(TOP + 403.0 * i / 5.0));
            const int x = 230;
            EXPECT_EQ(picture.at(x, y), palette.border) << "horizontal line " << i;
            EXPECT_EQ(picture.at(x, y - 1), palette.surface) << "above horizontal line " << i;
            EXPECT_EQ(picture.at(x, y + 1), palette.surface) << "below horizontal line " << i;
        }
    }
}

double distance(Rgba a, Rgba b) {
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// How many pixels of the rectangle are close to `colour`: within a third of
// its distance from the graph's fill (the curve's colour is not).
int pixels_near(const test::Picture& pic, const Palette& palette, Rgba colour, int x0, int y0, int x1, int y1) {
    const double reach = distance(palette.surface, colour) / 3.0;
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) count += distance(pic.at(x, y), colour) <= reach;
    }
    return count;
}

// While they are switched on, cursor A (blue) and cursor B (accent) are each
// one pixel column across the plot at their place in the visible window,
// with their letter above the plot, and under the curve, which stays whole
// where they cross it; off, or outside the window, nothing.
TEST_F(GraphPicture, CursorsShowAsLinesWithTheirLettersWhileSwitchedOn) {
    const Trace flat = trace_of(std::vector<double>(500, -12.0));  // across the middle, away from y 200
    for (const bool dark : {false, true}) {
        options.show_cursors = true;
        app.view.reset();  // A at 0.3, B at 0.8
        draw(flat, dark);
        const int a = static_cast<int>(std::floor(LEFT + 0.3 * 782.0));
        const int b = static_cast<int>(std::floor(LEFT + 0.8 * 782.0));
        for (const int y : {TOP, 200, BOTTOM - 1}) {
            EXPECT_EQ(picture.at(a, y), palette.info) << y;
            EXPECT_EQ(picture.at(b, y), palette.accent) << y;
            EXPECT_EQ(picture.at(a - 1, y), palette.surface) << y;
            EXPECT_EQ(picture.at(a + 1, y), palette.surface) << y;
            EXPECT_EQ(picture.at(b + 1, y), palette.surface) << y;
        }
        int curve_y = TOP;  // the curve's row, read beside the cursor
        for (int y = TOP; y < BOTTOM; ++y) {
            if (ink(a + 4, y) > ink(a + 4, curve_y)) curve_y = y;
        }
        const Rgba crossing = picture.at(a, curve_y);
        EXPECT_LT(distance(crossing, palette.text), distance(crossing, palette.info)) << "the curve crosses over A";
        EXPECT_GT(pixels_near(picture, palette, palette.info, a - 8, TOP - 24, a + 8, TOP - 1), 6) << "letter A";
        EXPECT_GT(pixels_near(picture, palette, palette.accent, b - 8, TOP - 24, b + 8, TOP - 1), 6) << "letter B";

        // Zoomed in beyond cursor A: only B shows, where the window puts it.
        app.view.x0 = 0.5;
        app.view.x1 = 1.0;
        draw(flat, dark);
        EXPECT_EQ(pixels_near(picture, palette, palette.info, LEFT - 2, TOP - 24, RIGHT + 2, BOTTOM), 0);
        const int b_zoomed = static_cast<int>(std::floor(LEFT + 0.6 * 782.0));
        EXPECT_EQ(picture.at(b_zoomed, 200), palette.accent);

        options.show_cursors = false;
        app.view.reset();
        draw(flat, dark);
        EXPECT_EQ(pixels_near(picture, palette, palette.info, LEFT - 2, TOP - 24, RIGHT + 2, BOTTOM), 0);
        EXPECT_EQ(pixels_near(picture, palette, palette.accent, LEFT - 2, TOP - 24, RIGHT + 2, BOTTOM), 0);
    }
}

// The event selected in the table is ringed in the accent around its point,
// so that it can be told from the other events on the curve.
TEST_F(GraphPicture, TheSelectedEventIsRingedOnTheCurve) {
    options.events_as_points = true;
    Trace flat = trace_of(std::vector<double>(783, -12.0));  // sample k at x LEFT + k
    flat.events.resize(2);
    flat.events[0].sample_index = 100;
    flat.events[1].sample_index = 300;
    const int mid = (TOP + BOTTOM) / 2;
    // The band above a point where its ring passes, clear of the dot itself.
    auto ring_pixels = [&](int k) {
        return pixels_near(picture, palette, palette.accent, LEFT + k - 9, mid - 10, LEFT + k + 10, mid - 4);
    };
    for (const bool dark : {false, true}) {
        options.selected_event = 1;
        draw(flat, dark);
        EXPECT_GT(ring_pixels(300), 4) << dark;
        EXPECT_EQ(ring_pixels(100), 0) << dark;
        options.selected_event.reset();
        draw(flat, dark);
        EXPECT_EQ(ring_pixels(300), 0) << dark;
    }
}

}  // namespace
}  // namespace rv
