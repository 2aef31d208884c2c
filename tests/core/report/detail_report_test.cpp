/*
 * Builds traces, turns them into PDF reports and looks for exact drawing operators in the page
 * contents. A match therefore depends on coordinates, number of decimals, font and operator order
 * together. PDF counts y from the bottom of an 842-point page while the layout is reckoned from
 * the top, so a row at 292 shows up as 550. Page texts are single WinAnsi bytes: \x97 is the long
 * dash, \xB7 the middle dot and \x85 the ellipsis. The last test writes the report to disk and
 * checks the bytes and the system's error texts.
 */
#include "core/report/detail_report.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>


#include "core/fileio/fileio.h"
#include "core/measure/measure.h"
#include "core/report/pdf.h"
#include "tests/core/report/report_checks.h"
#include "tests/support/platform.h"
#include "tests/support/report_traces.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

using test::count_of;

// Takes the trace by value, so the caller's base stays as it was. The indices run on past the
// samples of a short base, which does not matter where only the number of table rows counts.
Trace with_events(Trace t, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        TraceEvent e;
        e.sample_index = k;
        t.events.push_back(e);
    }
    return t;
}

// The two-digit padding makes key order the same as the order of creation, so k19 is the last of
// 20. It holds for up to 100 rows; a "k100" would sort between k10 and k11.
Trace with_job_rows(Trace t, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) t.header.job_info.insert_or_assign(fmt::format("k{:02}", k), std::string(1, 'v'));
    return t;
}

TEST(DetailReport, PageOneHeadAndChart) {
    const Trace t = test::plain_report_trace();
    const std::string doc = detail_report_bytes(t);
    test::expect_pdf_structure(doc, 1);
    const std::string c = test::pdf_page_contents(doc).at(0);
    // The white page fill has to come first, since PDF paints in order and a later fill would
    // cover what is already there.
    EXPECT_TRUE(c.starts_with("1 1 1 rg 0 0 595 842 re f\n"));
    EXPECT_NE(c.find("BT /F2 18.00 Tf 0.080 0.080 0.090 rg 40.00 792.00 Td (RoreVIVI \x97 detail report) Tj ET\n"),
              std::string::npos);
    EXPECT_NE(c.find("40.00 774.00 Td (plain.sor \xB7 1550 nm \xB7 10 ns \xB7 0.640 km \xB7 1000 samples) Tj"),
              std::string::npos);
    // The frame runs from 40 to 555 across and from 594 to 754 up. The curve starts on its top
    // edge, as the first sample has the highest level.
    EXPECT_NE(c.find("0.75 0.75 0.76 RG 0.6 w 40.00 594.00 515.00 160.00 re S\n0.15 0.15 0.16 RG 0.5 w\n40.00 754.00 m\n"),
              std::string::npos);
    EXPECT_NE(c.find("555.00 594.00 l S\n"), std::string::npos);  // the last sample at the lowest level
    // Level labels have their baseline 2 points below the height they name: 594 gives 592 and 754
    // gives 752.
    EXPECT_NE(c.find("10.00 592.00 Td (-20.0) Tj"), std::string::npos);
    EXPECT_NE(c.find("BT /F1 7.00 Tf 0.400 0.400 0.420 rg 10.00 752.00 Td (0.0) Tj"), std::string::npos);
    // Parameter rows: label at 40, value at 190, from y 292 by 11.5.
    EXPECT_NE(c.find("40.00 550.00 Td (Source) Tj"), std::string::npos);
    EXPECT_NE(c.find("190.00 550.00 Td (/data/plain.sor) Tj"), std::string::npos);
    EXPECT_NE(c.find("190.00 538.50 Td (SOR) Tj"), std::string::npos);
    EXPECT_NE(c.find("190.00 527.00 Td (\x97) Tj"), std::string::npos);  // empty supplier
    // "( Hall A )" is matched with its outer spaces, so job values are printed untrimmed.
    for (const char* row : {"(2024-03-05) Tj", "(14:07:09) Tj", "(0.6400) Tj", "(1550) Tj", "(31.2500) Tj",
                            "(1.4682) Tj", "(-81.5) Tj", "(Job: Begin) Tj", "( Hall A ) Tj", "(Job: Job Name) Tj"}) {
        EXPECT_NE(c.find(row), std::string::npos) << row;
    }
    // Job rows in key order: Begin, Customer, End, Job Name.
    EXPECT_LT(c.find("(Job: Begin)"), c.find("(Job: Customer)"));
    EXPECT_LT(c.find("(Job: End)"), c.find("(Job: Job Name)"));
    EXPECT_EQ(c.find("(ORL, dB)"), std::string::npos);
}

TEST(DetailReport, FiberLengthIsTheMeasuredLength) {
    // 1000 samples of 0.64 m reach 0.640 km; the fibre from sample 0 to its end at
    // 999 is 0.63936 km, and from a begin at 100 to an end at 800 0.448 km.
    Trace t = test::plain_report_trace();
    // Returns the text printed in the value column of this row, which is the 13th: 292 + 12 x 11.5
    // = 430, and 842 - 430 = 412.
    auto fiber_length_row = [](const Trace& x) {
        const std::string c = test::pdf_page_contents(detail_report_bytes(x)).at(0);
        EXPECT_NE(c.find("40.00 412.00 Td (Fiber Length, km) Tj"), std::string::npos);
        const std::size_t at = c.find("190.00 412.00 Td (");
        // 18 is the length of the prefix searched for, so the cut runs from just after the opening
        // bracket to the closing one. A missing row gives an empty string, which fails the
        // comparison.
        return at == std::string::npos ? std::string() : c.substr(at + 18, c.find(')', at) - at - 18);
    };
    EXPECT_EQ(fiber_length_row(t), "0.6394");
    // Event 0 is the plain trace's start and event 3 its end: 700 samples of 0.64 m are 448 m.
    t.events[0].sample_index = 100;
    t.events[3].sample_index = 800;
    EXPECT_EQ(fiber_length_row(t), "0.4480");
    // Ties the printed row to the measuring function, so the report cannot drift to a length of
    // its own.
    EXPECT_EQ(fmt::format("{:.4f}", measure_end_to_end(t).length_m / 1000.0), "0.4480");
}

TEST(DetailReport, EventTableCells) {
    Trace t = test::plain_report_trace();
    const std::string c = test::pdf_page_contents(detail_report_bytes(t)).at(0);
    // 21 fixed rows and 4 job rows: "Events" at 292 + 25 × 11.5 + 14 = 593.5.
    EXPECT_NE(c.find("BT /F2 11.00 Tf 0.080 0.080 0.090 rg 40.00 248.50 Td (Events) Tj"), std::string::npos);
    EXPECT_NE(c.find("BT /F2 9.50 Tf 0.080 0.080 0.090 rg 40.00 232.50 Td (#) Tj"), std::string::npos);
    EXPECT_NE(c.find("0.800 0.800 0.800 RG 0.40 w 40.00 227.50 m 555.00 227.50 l S"), std::string::npos);
    // The column heads stand 16 points below the title and the first row 18 below them: 842 -
    // 627.5 = 214.5. Each further event lies 13 points lower.
    const double y1 = 842 - (593.5 + 16 + 18);
    // Builds the operator for one cell, so that a text is only found at its own column and row.
    auto at = [&](double x, double y, const std::string& text) {
        return fmt::format("{:.2f} {:.2f} Td ({}) Tj", x, y, text);
    };
    // An absent value shows as a dash, as in the start event's cell at 330, where the connector
    // has -45.2.
    for (const auto& cell : {at(40, y1, "1"), at(66, y1, "start"), at(140, y1, "0.000"), at(250, y1, "0.000"),
                             at(330, y1, "\x97"), at(66, y1 - 13, "splice"), at(140, y1 - 13, "192.000"),
                             at(250, y1 - 26, "0.500"), at(330, y1 - 26, "-45.2"), at(420, y1 - 26, "connector"),
                             at(66, y1 - 39, "end")}) {
        EXPECT_NE(c.find(cell), std::string::npos) << cell;
    }
}

TEST(DetailReport, ContinuationPages) {
    const Trace base = test::trace_with_samples({1.0, 2.0});
    struct Case {
        std::size_t job_rows, events, pages;
        bool parameters_continued, events_title;
    };
    // Page one holds 18 events and each later page 57, so 75 fill two pages and the 76th opens a
    // third. For parameters, 21 fixed rows and 19 job rows fill page one and push the events to a
    // page with its own title. A 20th job row moves over instead, and the events then follow below
    // it without that title.
    const std::vector<Case> cases = {
        {0, 0, 1, false, false},  {0, 18, 1, false, false}, {0, 19, 2, false, false}, {0, 75, 2, false, false},
        {0, 76, 3, false, false}, {19, 0, 2, false, true},  {20, 0, 2, true, false},  {79, 0, 3, true, false},
    };
    for (const auto& c : cases) {
        const std::string doc = detail_report_bytes(with_events(with_job_rows(base, c.job_rows), c.events));
        SCOPED_TRACE(fmt::format("{} job rows, {} events", c.job_rows, c.events));
        test::expect_pdf_structure(doc, c.pages);
        // Brackets inside a PDF string are escaped with a backslash, so the search text needs them
        // too.
        EXPECT_EQ(doc.find("(Parameters \\(continued\\))") != std::string::npos, c.parameters_continued);
        EXPECT_EQ(doc.find("(RoreVIVI \x97 detail report \xB7 events) Tj") != std::string::npos, c.events_title);
        // Adding 56 rounds the division up: 19 events give 57 / 57 = 1 page and 76 give 114 / 57 =
        // 2. The counts are unsigned, so the test for more than 18 also keeps the subtraction from
        // wrapping.
        EXPECT_EQ(count_of(doc, "(RoreVIVI \x97 detail report \xB7 events \\(continued\\)) Tj"),
                  c.events > 18 ? (c.events - 18 + 56) / 57 : 0);
    }
    // The 18th event row stands at 802.5, the next page starts its rows at 78.
    const auto pages = test::pdf_page_contents(detail_report_bytes(with_events(base, 19)));
    // ASSERT rather than EXPECT, because the second page is indexed below.
    ASSERT_EQ(pages.size(), 2u);
    // With 21 parameter rows the title stands at 547.5 and the first event at 581.5; 17 rows of 13
    // further on is 802.5, and 842 - 802.5 = 39.5.
    EXPECT_NE(pages[0].find("40.00 39.50 Td (18) Tj"), std::string::npos);
    EXPECT_NE(pages[1].find("40.00 764.00 Td (19) Tj"), std::string::npos);
    EXPECT_NE(pages[1].find("40.00 782.00 Td (#) Tj"), std::string::npos);
    EXPECT_TRUE(pages[1].starts_with("1 1 1 rg 0 0 595 842 re f\n"));
    // Parameter rows on a continuation page begin at 72.
    const auto p2 = test::pdf_page_contents(detail_report_bytes(with_job_rows(base, 20)));
    // 842 - 72 = 770. The row that did not fit on page one is the first here, so none is lost or
    // repeated at the break.
    EXPECT_NE(p2.at(1).find("40.00 770.00 Td (Job: k19) Tj"), std::string::npos);
}

TEST(DetailReport, EmptyAndFlatTraces) {
    const std::string empty = test::pdf_page_contents(detail_report_bytes(test::trace_with_samples({}))).at(0);
    // With neither path nor other name in the header, the subtitle says "trace".
    EXPECT_NE(empty.find("(trace \xB7 1550 nm \xB7 10 ns \xB7 0.000 km \xB7 0 samples) Tj"), std::string::npos);
    EXPECT_NE(empty.find("190.00 412.00 Td (0.0000) Tj"), std::string::npos);  // Fiber Length, km
    EXPECT_NE(empty.find("re S\n"), std::string::npos);
    // The frame is drawn even without samples, but the curve and the level labels are left out.
    EXPECT_EQ(empty.find("0.15 0.15 0.16 RG"), std::string::npos);
    EXPECT_EQ(empty.find("(0.0) Tj"), std::string::npos);

    const std::string flat = test::pdf_page_contents(detail_report_bytes(test::trace_with_samples({2.0, 2.0, 2.0}))).at(0);
    // Equal levels would give a range of zero to divide by, so it is widened to 1: from 2 to 3,
    // with the curve on the bottom edge. The last point appears twice because the path is closed
    // by a line to the right edge at the last level.
    EXPECT_NE(flat.find("40.00 594.00 m\n297.50 594.00 l\n555.00 594.00 l\n555.00 594.00 l S\n"), std::string::npos);
    EXPECT_NE(flat.find("10.00 592.00 Td (2.0) Tj"), std::string::npos);
    EXPECT_NE(flat.find("10.00 752.00 Td (3.0) Tj"), std::string::npos);

    const std::string one = test::pdf_page_contents(detail_report_bytes(test::trace_with_samples({-7.0}))).at(0);
    // One sample gives only the starting point, and the closing line to the right edge makes it a
    // level stroke across the frame.
    EXPECT_NE(one.find("40.00 594.00 m\n555.00 594.00 l S\n"), std::string::npos);
}

TEST(DetailReport, NonFiniteSamplesStayOnTheFrame) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string c =
        test::pdf_page_contents(detail_report_bytes(test::trace_with_samples({1.0, inf, -inf, nan, 3.0}))).at(0);
    // The levels span the finite samples 1 .. 3; +inf sits on the top edge, -inf and NaN on the bottom edge.
    EXPECT_NE(c.find("0.15 0.15 0.16 RG 0.5 w\n40.00 594.00 m\n168.75 754.00 l\n297.50 594.00 l\n426.25 594.00 l\n"
                     "555.00 754.00 l\n555.00 754.00 l S\n"),
              std::string::npos);
    // Five labels divide the finite range evenly: from 1 to 3 in steps of 0.5.
    for (const char* label : {"(1.0) Tj", "(1.5) Tj", "(2.0) Tj", "(2.5) Tj", "(3.0) Tj"}) {
        EXPECT_NE(c.find(label), std::string::npos) << label;
    }
    // Only the part before the parameters is searched, where the numbers are coordinates and
    // levels. PDF has no notation for NaN or infinity, so a single one would spoil the path.
    const std::string chart = c.substr(0, c.find("(Parameters)"));
    EXPECT_EQ(chart.find("nan"), std::string::npos);
    EXPECT_EQ(chart.find("inf"), std::string::npos);

    // Nothing finite at all: the levels 0 .. 1 and every point on the frame.
    const std::string none = test::pdf_page_contents(detail_report_bytes(test::trace_with_samples({nan, inf}))).at(0);
    // NaN goes to the bottom edge at 594 and +inf to the top at 754, the same rule as with finite
    // samples beside them.
    EXPECT_NE(none.find("40.00 594.00 m\n555.00 754.00 l\n555.00 754.00 l S\n"), std::string::npos);
    EXPECT_NE(none.find("10.00 752.00 Td (1.0) Tj"), std::string::npos);
    EXPECT_EQ(none.substr(0, none.find("(Parameters)")).find("nan"), std::string::npos);
}

TEST(DetailReport, LongTextsAreShortenedWithAnEllipsis) {
    Trace t = test::trace_with_samples({1.0, 2.0});
    t.header.supplier = std::string(75, 's');
    TraceEvent e;
    e.comment = std::string(50, 'c');
    t.events = {e};
    const std::string doc = detail_report_bytes(t);
    // The limit of 70 applies to the text itself, and the ellipsis comes on top of it.
    EXPECT_NE(doc.find("(" + std::string(70, 's') + "\x85) Tj"), std::string::npos);
    // 44 characters and more than the 135 points to the right margin: 29 fit with the "…".
    EXPECT_NE(doc.find("(" + std::string(29, 'c') + "\x85) Tj"), std::string::npos);
    // Confirms the 29 from the font's widths: one more letter would pass the margin. The width
    // function takes UTF-8, so the ellipsis is three bytes here and the single \x85 on the page.
    EXPECT_LE(text_width_pt(std::string(29, 'c') + "\xE2\x80\xA6", 8.5, false), 555.0 - 420.0);
    EXPECT_GT(text_width_pt(std::string(30, 'c') + "\xE2\x80\xA6", 8.5, false), 555.0 - 420.0);
    // Wide capitals in a value are cut at the margin before 70 characters:
    // 44 × 8.024 points and the "…" (8.5) fit in the 365 points from x 190.
    t.header.supplier = std::string(69, 'W');
    const std::string wide = detail_report_bytes(t);
    // 44 x 8.024 + 8.5 = 361.6 points fit into 365, while 45 letters would need 369.6.
    EXPECT_NE(wide.find("(" + std::string(44, 'W') + "\x85) Tj"), std::string::npos);
    test::expect_on_page(test::pdf_page_contents(wide).at(0), "wide supplier");
    // An empty text becomes a dash in UTF-8, which ends up as \x97 in the page contents.
    EXPECT_EQ(text_or_dash(""), "\xE2\x80\x94");
    EXPECT_EQ(text_or_dash("x"), "x");
}

// Texts of wide letters end at the right margin, job keys before the value column,
// and a long file name leaves the subtitle's figures on the page.
TEST(DetailReport, WideTextsStayInTheirColumns) {
    const std::string page = test::pdf_page_contents(detail_report_bytes(test::wide_report_trace())).at(0);
    test::expect_on_page(page, "wide texts");
    std::size_t cut = 0;
    for (const test::PdfText& x : test::pdf_drawing(page).texts) {
        // Texts at x 40 lower than 280 points from the top are held to 184, just before the value
        // column at 190. The title and subtitle also start at 40 but stand higher, so they may run
        // to the margin at 555.
        const double edge = std::fabs(x.x - 40.0) < 0.01 && x.y < 842.0 - 280.0 ? 184.0 : 555.0;
        EXPECT_LE(test::right_end(x), edge) << test::winansi_to_utf8(x.bytes);
        if (x.bytes.find("WWW") != std::string::npos) {
            // A shortened text also has to use its room: one more W would cross the edge. Without
            // this, cutting far too early would pass.
            EXPECT_GT(test::right_end(x) + text_width_pt("W", x.size, x.bold), edge) << test::winansi_to_utf8(x.bytes);
            ++cut;
        }
    }
    // The subtitle, Source, OTDR, Module, Fiber ID, Customer, Job Name, the key and the comment.
    EXPECT_EQ(cut, 9u);
    EXPECT_NE(page.find(" \xB7 1550 nm \xB7 10 ns \xB7 0.640 km \xB7 1000 samples) Tj"), std::string::npos);
}

TEST(DetailReport, DateRowsFallBackToTheTimestamp) {
    Trace t = test::plain_report_trace();
    // Without a date, both rows come from the timestamp, in UTC and day first. The time field is
    // still filled but must not appear, as it would be paired with a date from another source.
    t.header.date.clear();
    t.header.time = "14:07:09";
    t.header.timestamp = 1569835674;  // 2019-09-30 09:27:54 UTC
    const std::string c = test::pdf_page_contents(detail_report_bytes(t)).at(0);
    EXPECT_NE(c.find("(30/09/2019) Tj"), std::string::npos);
    EXPECT_NE(c.find("(09:27:54) Tj"), std::string::npos);
    EXPECT_EQ(c.find("(14:07:09) Tj"), std::string::npos);
}

TEST(DetailReport, OptionalRowsAppearOnlyWhenPresent) {
    Trace t = test::trace_with_samples({1.0, 2.0});
    // ORL is rounded to two decimals, 32.456 to 32.46, and the pulse keeps its fraction as 12.5
    // where a whole one prints as 10.
    t.header.orl_db = 32.456;
    t.header.repetitions = 7;
    t.header.scan_time_s = 1.5;
    t.header.pulse_width_ns = 12.5;
    const std::string doc = detail_report_bytes(t);
    for (const char* row : {"(ORL, dB) Tj", "(32.46) Tj", "(Repetitions) Tj", "(7) Tj", "(Scan time, s) Tj", "(1.50) Tj",
                            "(12.5) Tj", "\xB7 12.5 ns \xB7"}) {
        EXPECT_NE(doc.find(row), std::string::npos) << row;
    }
}

TEST(DetailReport, WritesTheFileOrReportsTheSystemError) {
    const auto dir = test::temp_dir("detail");
    const Trace t = test::plain_report_trace();
    const std::string path = (dir / "d.pdf").string();
    ASSERT_TRUE(detail_report_pdf(t, path));
    const std::string want = detail_report_bytes(t);
    // The report is built a second time for the comparison, so its bytes may depend on the trace
    // alone and not on the moment or the path of writing.
    EXPECT_EQ(read_file(path).value(), Bytes(want.begin(), want.end()));

    const std::string missing = (dir / "nope" / "d.pdf").string();
    const auto r = detail_report_pdf(t, missing);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "No such file or directory");
    // A missing folder is reported, not created, and no partial output stays behind.
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A file where a folder should be.
    const std::string under_file = path + "/d.pdf";
    const auto nd = detail_report_pdf(t, under_file);
    ASSERT_FALSE(nd);
    EXPECT_EQ(nd.error(), "Not a directory");
    // The failed attempt used this file as a folder, and its contents have to come through
    // unchanged.
    EXPECT_EQ(read_file(path).value(), Bytes(want.begin(), want.end()));

    // Runs only where a folder's mode really stops the process from writing; a superuser on a
    // POSIX system, for one, is not held back by it.
    if (test::permissions_lock_out()) {
        const auto locked = dir / "locked";
        std::filesystem::create_directory(locked);
        // Read and execute without write: the folder can still be listed, which the check for
        // emptiness needs, but nothing can be created in it.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        const auto denied = detail_report_pdf(t, (locked / "d.pdf").string());
        ASSERT_FALSE(denied);
        EXPECT_EQ(denied.error(), "Permission denied");
        EXPECT_TRUE(std::filesystem::is_empty(locked));
        std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    }
}

}  // namespace
}  // namespace rv
