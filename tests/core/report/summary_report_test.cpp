#include "core/report/summary_report.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/report/pdf.h"
#include "tests/core/report/report_checks.h"
#include "tests/support/report_traces.h"

namespace rv {
namespace {

using test::count_of;

// Lines of the content that are polyline points ("x y l").
std::size_t path_points(const std::string& content) {
    std::istringstream in(content);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) {
        // The start point stands on a line of its own ending in " m". Grid lines and rules hold a
        // whole segment on one line, with " m " in the middle, and are left out. The last point
        // also carries the stroke operator and is counted by the branch below.
        if (line.ends_with(" m") || (line.ends_with(" l") && line.find(" m ") == std::string::npos)) ++n;
        else if (line.ends_with(" l S") && line.find(" m ") == std::string::npos) ++n;
    }
    return n;
}

Trace trace_with_events(std::size_t count, const std::string& comment) {
    // 1000 samples at 1 m, so event k stands at k metres and all events lie within the samples as
    // long as count is at most 1000.
    Trace t = test::trace_with_samples(std::vector<double>(1000, -3.0), 1.0);
    for (std::size_t k = 0; k < count; ++k) {
        TraceEvent e;
        e.kind = EventKind::Splice;
        e.sample_index = k;
        e.comment = comment;
        t.events.push_back(e);
    }
    return t;
}

TEST(SummaryReport, PageHeadParametersAndSummary) {
    const Trace t = test::plain_report_trace();
    const std::string c = summary_report_page(t);
    // The white background must come first, as later operators paint over earlier ones.
    EXPECT_TRUE(c.starts_with("1 1 1 rg 0 0 595 842 re f\n"));
    // Centring puts the title's start half its width left of 297.5, the middle of a page 595
    // points wide.
    const double w = text_width_em("OTDR Report", 12.0, true);
    EXPECT_NE(c.find(fmt::format("BT /F2 12.00 Tf 0.050 0.050 0.050 rg {:.2f} 801.20 Td (OTDR Report) Tj ET\n",
                                 297.5 - w / 2)),
              std::string::npos);
    // Parentheses inside a text appear escaped, since bare ones delimit PDF strings. Fields
    // without a value keep their label. The attenuation comes from the unrounded length: 19.980 /
    // 0.639 would give 31.268 and not 31.250.
    for (const char* text : {"(Begin: Hall A)", "(End: Hall B)", "(Cable: C-7)", "(Fiber: F-001)", "(Range: 0.640 km)",
                             "(Pulse Width: 10 ns)", "(Wavelength: 1550 nm \\(Singlemode\\))",
                             "(Refractive index: 1.46820)", "(Loss Threshold: 0.100 dB)",
                             "(Refl. Threshold: -55.000 dB)", "(Date: 03/05/2024 02:07:09 PM)", "(File: plain.sor)",
                             "(OTDR: Model X S/N: SN123)", "(Module:  S/N: )", "(Customer: ACME)", "(Job Name: Job 1)",
                             "(Supplier: )", "(Comment: )", "(Fiber Length: 0.639 km)", "(Total Loss: 19.980 dB)",
                             "(Attenuation: 31.250 dB/km)"}) {
        EXPECT_NE(c.find(std::string(text) + " Tj"), std::string::npos) << text;
    }
    // Row 10 of the left column and row 8 of the right one.
    EXPECT_NE(c.find("29.50 659.50 Td (Comment: ) Tj"), std::string::npos);
    EXPECT_NE(c.find("297.40 682.10 Td (Job Name: Job 1) Tj"), std::string::npos);
    // The same page is passed twice so that the object offsets and the page count are checked for
    // more than one page.
    test::expect_pdf_structure(assemble_pdf({c, c}), 2);
}

// Texts of wide letters, narrow ones and a mix are cut where their width in the
// font reaches the edge of their column: the left column's before the right
// column's labels, the right column's and the comment line's at the margin.
TEST(SummaryReport, LongTextsEndInAnEllipsisAtTheirColumnsEdge) {
    for (const char letter : {'W', 'i', 'm'}) {
        Trace t = test::plain_report_trace();
        const std::string text(400, letter);
        t.header.fiber_id = text;
        t.header.other = text;
        t.header.job_info["Customer"] = text;
        t.header.job_info["Job Name"] = text;
        t.header.otdr_model = text;
        t.events[2].comment = text;
        const test::PdfDrawing d = test::pdf_drawing(summary_report_page(t));
        struct Case {
            std::string starts;
            double x;     // the column
            bool table;   // the comment line of the event table, not a parameter
            double edge;  // the right column's start less a gap for the left column, else the margin
        };
        const Case cases[] = {{"Fiber: ", 297.4, false, 565.5},   {"Comment: ", 29.5, false, 291.4},
                              {"Customer: ", 29.5, false, 291.4}, {"Job Name: ", 297.4, false, 565.5},
                              {"OTDR: ", 29.5, false, 291.4},     {"Comment: ", 29.5, true, 565.5}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(1, letter) + " " + c.starts + (c.table ? "(table)" : ""));
            // The event table lies in the lower half of the page (bottom-up y below 421).
            const auto it = std::find_if(d.texts.begin(), d.texts.end(), [&](const test::PdfText& x) {
                return x.bytes.starts_with(c.starts) && std::fabs(x.x - c.x) < 0.01 && (x.y < 421.0) == c.table;
            });
            ASSERT_NE(it, d.texts.end());
            EXPECT_TRUE(it->bytes.ends_with("\x85")) << it->bytes;  // "…" in WinAnsi
            const double right = test::right_end(*it);
            EXPECT_LE(right, c.edge);
            // One more letter would not have fitted.
            EXPECT_GT(right + text_width_pt(std::string(1, letter), it->size, it->bold), c.edge);
        }
        test::expect_on_page(summary_report_page(t), "long texts");
    }
}

TEST(SummaryReport, TableStopsAtTheEndOfThePage) {
    // 17 rows fit (the 17th starts at y 820.2): with 17 events all are listed.
    const std::string all = summary_report_page(trace_with_events(17, ""));
    // Rows are 16.8 points apart and the first has its baseline at 290.60, so row 17 is at 290.60
    // - 16 * 16.8 = 21.80.
    EXPECT_NE(all.find("29.50 21.80 Td (17) Tj"), std::string::npos);
    EXPECT_EQ(all.find("more events"), std::string::npos);

    // With more, the 17th place says how many the detail report adds.
    const std::string plain = summary_report_page(trace_with_events(20, ""));
    EXPECT_NE(plain.find("29.50 38.60 Td (16) Tj"), std::string::npos);
    EXPECT_EQ(plain.find("Td (17) Tj"), std::string::npos);
    // 44.50 is the x of the event type column, so the count equals the number of rows listed.
    EXPECT_EQ(count_of(plain, "44.50 "), 16u);
    // 16 of 20 events are listed, which leaves 4. Byte 85 is the ellipsis in WinAnsi, the encoding
    // of the page's strings.
    EXPECT_NE(plain.find("BT /F1 9.00 Tf 0.120 0.120 0.120 rg 29.50 21.80 Td (\x85 4 more events in the detail report.) Tj"),
              std::string::npos);

    // A comment line makes its row taller, so the table ends after 10 events and announces the
    // other 10. The spaces around the comment are trimmed.
    const std::string commented = summary_report_page(trace_with_events(20, "  spliced here  "));
    EXPECT_NE(commented.find("Td (10) Tj"), std::string::npos);
    EXPECT_EQ(commented.find("Td (11) Tj"), std::string::npos);
    EXPECT_EQ(count_of(commented, "(Comment: spliced here) Tj"), 10u);
    EXPECT_NE(commented.find("(\x85 10 more events in the detail report.) Tj"), std::string::npos);
    test::expect_on_page(commented, "commented table");
    // The first comment stands 8.9 below its row, in 7 points.
    EXPECT_NE(commented.find("BT /F1 7.00 Tf 0.120 0.120 0.120 rg 29.50 281.70 Td (Comment: spliced here) Tj"),
              std::string::npos);
}

TEST(SummaryReport, TableCells) {
    Trace t = test::trace_with_samples(std::vector<double>(100, 0.0), 2.0);
    TraceEvent end;
    end.kind = EventKind::End;
    end.sample_index = 50;
    TraceEvent splice;
    splice.kind = EventKind::Splice;
    splice.sample_index = 25;
    splice.reflectance_db = -50.0;
    splice.slope_db_km = 0.3456;
    // The end event is put before the splice although it lies farther out: rows follow the stored
    // order, not the distance.
    t.events = {end, splice};
    const std::string c = summary_report_page(t);
    EXPECT_NE(c.find("29.50 290.60 Td (1) Tj"), std::string::npos);
    EXPECT_NE(c.find("44.50 290.60 Td (End) Tj"), std::string::npos);
    // Sample 50 at 2 m spacing is 100 m, shown as 0.100 km. The columns after it are loss,
    // reflectance and slope.
    EXPECT_NE(c.find("136.60 290.60 Td (0.100) Tj"), std::string::npos);
    // An end event shows dashes for its loss, while the splice below shows the same default loss
    // as 0.000.
    EXPECT_NE(c.find("243.60 290.60 Td (- - -) Tj"), std::string::npos);
    EXPECT_NE(c.find("350.60 290.60 Td (- - -) Tj"), std::string::npos);
    EXPECT_NE(c.find("457.70 290.60 Td (- - -) Tj"), std::string::npos);
    EXPECT_NE(c.find("44.50 273.80 Td (Loss) Tj"), std::string::npos);
    EXPECT_NE(c.find("243.60 273.80 Td (0.000) Tj"), std::string::npos);
    EXPECT_NE(c.find("350.60 273.80 Td (-50.000) Tj"), std::string::npos);
    EXPECT_NE(c.find("457.70 273.80 Td (0.346) Tj"), std::string::npos);
    // Row rule 10 points above the next row.
    EXPECT_NE(c.find("0.180 0.180 0.180 RG 0.45 w 29.50 283.80 m 565.50 283.80 l S"), std::string::npos);
}

TEST(SummaryReport, PolylineThinsLongTraces) {
    struct Case {
        std::size_t n;
        std::size_t points;
    };
    // From 10000 samples every second one gives 5000 points, from 8000 it gives 4000, and 3999
    // samples are not thinned. The expected count is one higher in each case.
    for (const Case c : {Case{10000, 5001}, Case{3999, 4000}, Case{2, 3}, Case{8000, 4001}}) {
        const std::string page = summary_report_page(test::trace_with_samples(std::vector<double>(c.n, -1.0), 0.5));
        // Cutting the page at the line that sets the polyline's colour and width keeps the drawing
        // before it out of the count.
        const std::size_t from = page.find("0.06 0.06 0.06 RG 0.55 w\n");
        ASSERT_NE(from, std::string::npos) << c.n;
        EXPECT_EQ(path_points(page.substr(from)), c.points) << c.n;
    }
}

TEST(SummaryReport, ShortTracesHaveNoPolylineOrMarks) {
    for (std::size_t n : {0u, 1u}) {
        Trace t = trace_with_events(3, "");
        // The samples are replaced after the events were added, so the events remain but there are
        // too few points to draw a line or place marks.
        t.samples = Samples(std::vector<double>(n, -1.0));
        const std::string c = summary_report_page(t);
        EXPECT_EQ(c.find("0.06 0.06 0.06 RG"), std::string::npos) << n;
        EXPECT_EQ(c.find("0.840 0.100 0.100"), std::string::npos) << n;
        EXPECT_NE(c.find("0.820 0.820 0.820 RG 0.40 w"), std::string::npos) << n;  // the grid
        // The plot's left edge: y 595 and 350 correspond to 247 and 492 counted from the top of
        // the page.
        EXPECT_NE(c.find("0.450 0.450 0.450 RG 0.50 w 60.00 595.00 m 60.00 350.00 l S"), std::string::npos) << n;
        EXPECT_NE(c.find("(dB) Tj"), std::string::npos) << n;
        EXPECT_NE(c.find("Td (3) Tj"), std::string::npos) << n;  // the table still lists every event
    }
}

TEST(SummaryReport, EventMarksAndTriangles) {
    Trace t = test::trace_with_samples(std::vector<double>(1000, -5.0), 1.0, 2500.0);
    // Raises the start's sample to 5, the top of the level axis, so that its mark has to be kept
    // inside the plot.
    t.samples.mut()[100] = 5.0;
    TraceEvent start;
    start.kind = EventKind::Start;
    start.sample_index = 100;
    TraceEvent beyond;
    beyond.kind = EventKind::End;
    beyond.sample_index = 2000;
    TraceEvent off_plot = beyond;
    off_plot.sample_index = 3000;
    t.events = {start, beyond, off_plot};
    const std::string c = summary_report_page(t);
    // Axes: -5 .. 5 in steps of 5; x: 2.5 km. The start sits at the top (247), its mark clipped there.
    const double xs = 60 + 0.1 / 2.5 * 505.5;
    EXPECT_NE(c.find(fmt::format("0.840 0.100 0.100 RG 0.60 w {0:.2f} 595.00 m {0:.2f} 577.00 l S\n", xs)),
              std::string::npos);
    // The start's triangle points right, from x + 1 to its tip at x + 7. The end's triangle is
    // mirrored, with its tip at x - 7: for 2 km of 2.5 km, x is 60 + 0.8 * 505.5 = 464.40 and the
    // tip lies at 457.40.
    EXPECT_NE(c.find(fmt::format("0.840 0.100 0.100 rg {:.2f} 587.00 m {:.2f} 584.00 l {:.2f} 581.00 l h f\n", xs + 1,
                                 xs + 7, xs + 1)),
              std::string::npos);
    // Past the samples: marked at the bottom level, 474 .. 492.
    EXPECT_NE(c.find("0.840 0.100 0.100 RG 0.60 w 464.40 368.00 m 464.40 350.00 l S\n"), std::string::npos);
    EXPECT_NE(c.find("0.840 0.100 0.100 rg 463.40 367.00 m 457.40 364.00 l 463.40 361.00 l h f\n"),
              std::string::npos);
    // Past the plot's right end (3 km of a 2.5 km axis): no mark at all.
    EXPECT_EQ(count_of(c, "0.840 0.100 0.100 RG"), 2u);
    EXPECT_EQ(count_of(c, "0.840 0.100 0.100 rg"), 2u);
}

TEST(SummaryReport, ChartIsCutToThePlot) {
    // 2000 samples at 1 m over a 1 km range: the second half lies right of the plot.
    std::vector<double> levels(2000);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = -0.01 * static_cast<double>(i);
    Trace t = test::trace_with_samples(levels, 1.0, 1000.0);
    TraceEvent start, end;
    start.kind = EventKind::Start;
    start.sample_index = 999;  // x 565.0: its triangle would reach 572
    end.kind = EventKind::End;
    end.sample_index = 1999;
    t.events = {start, end};
    const std::string c = summary_report_page(t);
    const std::size_t from = c.find("0.06 0.06 0.06 RG 0.55 w\n");
    // The 5 characters of " l S\n" are added so that the piece includes the final point and its
    // stroke.
    const std::string line = c.substr(from, c.find(" l S\n", from) + 5 - from);
    // The polyline runs to the plot's right edge and stops there, in one piece.
    EXPECT_NE(line.find("565.50 "), std::string::npos);
    // One " m\n" means the pen was set down once; a line broken into pieces would have more.
    EXPECT_EQ(count_of(line, " m\n"), 1u);
    // Sample 1000 lies at exactly 1 km, on the right edge itself, and still belongs to the line.
    EXPECT_EQ(path_points(line), 1001u);  // samples 0 .. 1000 of 2000
    for (const PlotPoint& p : test::pdf_path_points(line)) {
        EXPECT_GE(p.x, 60.0);
        EXPECT_LE(p.x, 565.5);
        // 842 - y turns the bottom-up value into the distance from the top, where the plot spans
        // 247 to 492.
        EXPECT_GE(842.0 - p.y, 247.0 - 1e-9);
        EXPECT_LE(842.0 - p.y, 492.0 + 1e-9);
    }
    EXPECT_EQ(count_of(c, "0.840 0.100 0.100 RG"), 1u);  // the start's line only
    EXPECT_EQ(count_of(c, "0.840 0.100 0.100 rg"), 0u);  // its triangle would stick out
}

TEST(SummaryReport, DistanceLabels) {
    // A range of 2.5 km in steps of 0.5 gives six grid lines, from 0 to 2.5. The last one is drawn
    // but gets no number.
    const std::string c = summary_report_page(test::trace_with_samples({0.0, 1.0}, 1.0, 2500.0));
    for (const char* shown : {"(0) Tj", "(0.5) Tj", "(1) Tj", "(1.5) Tj", "(2) Tj"}) {
        EXPECT_NE(c.find(shown), std::string::npos) << shown;
    }
    EXPECT_EQ(c.find("(2.5) Tj"), std::string::npos);  // within a quarter step of the end
    EXPECT_EQ(count_of(c, "0.820 0.820 0.820 RG 0.40 w"), 6u + 3u);  // 6 distance and 3 level lines (0 .. 1 by 0.5)
    // A level label: 7 points, right-aligned at 54, 2.4 below its grid line.
    const double w = text_width_em("0.50", 7.0, false);
    // The 0.50 line is midway between 350 and 595, at 472.50; 2.4 below that is 470.10.
    EXPECT_NE(c.find(fmt::format("BT /F1 7.00 Tf 0.300 0.300 0.300 rg {:.2f} 470.10 Td (0.50) Tj ET", 54.0 - w)),
              std::string::npos);
}

TEST(SummaryReport, NonFiniteSamplesKeepThePageReadable) {
    const Trace t = test::long_report_trace();
    const std::string c = summary_report_page(t);
    // The texts are removed first, because words in them could contain "nan" or "inf". What
    // remains are the operators and their numbers, where such a token would make the page
    // unreadable.
    const std::string ops = test::without_string_operands(c);
    EXPECT_EQ(ops.find("nan"), std::string::npos);
    EXPECT_EQ(ops.find("inf"), std::string::npos);
    test::expect_pdf_structure(assemble_pdf({c}), 1);
}

}  // namespace
}  // namespace rv
