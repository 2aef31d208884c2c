// The reports of every instrument file the readers accept.
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/edit/trace_ops.h"

#include "core/formats/open_trace.h"
#include "core/report/chart_png.h"
#include "core/report/detail_report.h"
#include "core/report/pdf.h"
#include "core/report/summary_report.h"
#include "core/measure/measure.h"
#include "core/report/xlsx.h"
#include "tests/core/report/report_checks.h"
#include "tests/support/stored_events.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

TEST(ReportsOfInstrumentFiles, EveryReportIsWellFormed) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "no instrument files");
    std::vector<Trace> opened;
    for (const auto& f : files) {
        auto t = open_trace(f.string());
        if (!t) continue;  // the readers' own tests cover refusals
        SCOPED_TRACE(f.string());
        test::expect_pdf_structure(assemble_pdf({summary_report_page(*t)}), 1);
        const std::string detail = detail_report_bytes(*t);
        EXPECT_NE(detail.find("(RoreVIVI \x97 detail report) Tj"), std::string::npos);
        test::expect_pdf_structure(detail, test::count_of(detail, "/Type /Page /Parent"));
        EXPECT_EQ(render_chart_png(*t).size(), 728529u);
        opened.push_back(std::move(*t));
    }
    ASSERT_FALSE(opened.empty());
    for (const auto& e : all_traces_workbook_entries(opened)) {
        if (!e.name.ends_with(".png")) test::expect_xml_text_clean(std::string(e.data.begin(), e.data.end()), e.name);
    }
}

TEST(ReportsOfInstrumentFiles, NothingLiesOutsideThePage) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "no instrument files");
    std::size_t checked = 0;
    for (const auto& f : files) {
        auto t = open_trace(f.string());
        if (!t) continue;
        const std::string name = f.filename().string();
        test::expect_on_page(summary_report_page(*t), name + " summary");
        const auto pages = test::pdf_page_contents(detail_report_bytes(*t));
        for (std::size_t k = 0; k < pages.size(); ++k) {
            test::expect_on_page(pages[k], name + " detail page " + std::to_string(k + 1));
        }
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

TEST(ReportsOfInstrumentFiles, SummaryCountsTheEventsItLeavesOut) {
    const auto dir = test::sor_testdata_dir();
    RV_REQUIRE_TESTDATA(!dir.empty(), "no instrument files");
    const auto path = dir / "otdrparser" / "issue15a.sor";
    RV_REQUIRE_TESTDATA(std::filesystem::exists(path), "no issue15a.sor");
    auto t = open_trace(path.string());
    ASSERT_TRUE(t) << t.error();
    ASSERT_EQ(t->events.size(), 22u);  // the begin marker and 21 of the file's own, the End last
    // The begin marker's comment takes one row's room: 16 places, 15 rows and the line
    // about the other 7, the End among them.
    const std::string page = summary_report_page(*t);
    EXPECT_NE(page.find("Td (15) Tj"), std::string::npos);
    EXPECT_EQ(page.find("Td (16) Tj"), std::string::npos);
    EXPECT_NE(page.find("(\x85 7 more events in the detail report.) Tj"), std::string::npos);
    EXPECT_EQ(test::count_of(detail_report_bytes(*t), "(end) Tj"), 1u);
}

// The numbers with three decimals a PDF page draws with their left edge at x (as
// written, "136.60"), in the order drawn: a table's column without its title.
std::vector<std::string> texts_at(const std::string& page, const std::string& x) {
    std::vector<std::string> out;
    const std::regex text(" " + x + " [-0-9.]+ Td \\((-?[0-9]+\\.[0-9]{3})\\) Tj ET");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), text); it != std::sregex_iterator(); ++it) {
        out.push_back((*it)[1]);
    }
    return out;
}

// The numbers of a worksheet's column C from row 41 on (the event distances), in order.
std::vector<double> sheet_distances(const std::string& sheet) {
    std::vector<double> out;
    const std::regex cell("<c r=\"C(\\d+)\" s=\"4\"><v>([^<]*)</v></c>");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell); it != std::sregex_iterator(); ++it) {
        if (std::stoi((*it)[1]) >= 41) out.push_back(std::stod((*it)[2]));
    }
    return out;
}

std::size_t first_of_kind(const Trace& t, EventKind kind) {
    for (std::size_t k = 0; k < t.events.size(); ++k) {
        if (t.events[k].kind == kind) return k;
    }
    return t.events.size();
}

// Every report puts the begin at 0 and the End where the instrument put it: its
// own stored time of flight, counted from its zero point, within a sample.
TEST(ReportsOfInstrumentFiles, DistancesCountFromTheFibresStart) {
    const auto files = test::sor_testdata_files();
    RV_REQUIRE_TESTDATA(!files.empty(), "no instrument files");
    std::size_t checked = 0;
    for (const auto& f : files) {
        auto t = open_trace(f.string());
        if (!t) continue;
        SCOPED_TRACE(f.string());
        const auto own = test::stored_events(ByteView(*t->file_bytes));
        ASSERT_TRUE(own);
        const std::size_t begin = first_of_kind(*t, EventKind::Start);
        const std::size_t end = first_of_kind(*t, EventKind::End);
        ASSERT_LT(begin, t->events.size());
        ASSERT_LT(end, t->events.size());
        const double spacing = t->header.sample_spacing_m;
        const double end_m = sample_distance_m(*t, t->events[end].sample_index);
        EXPECT_EQ(sample_distance_m(*t, t->events[begin].sample_index), 0.0);
        if (own->end()) {
            EXPECT_NEAR(end_m, own->metres(own->end()->time), spacing);
        }

        const std::vector<std::string> summary = texts_at(summary_report_page(*t), "136.60");
        if (begin < summary.size()) {
            EXPECT_EQ(summary[begin], "0.000");
        }
        if (end < summary.size()) {  // a long table leaves the last rows to the detail report
            EXPECT_EQ(summary[end], fmt::format("{:.3f}", end_m / 1000.0));
        }
        const auto pages = test::pdf_page_contents(detail_report_bytes(*t));
        std::vector<std::string> detail;
        for (const auto& page : pages) {
            for (auto& text : texts_at(page, "140.00")) detail.push_back(std::move(text));
        }
        ASSERT_EQ(detail.size(), t->events.size());
        EXPECT_EQ(detail[begin], "0.000");
        EXPECT_EQ(detail[end], fmt::format("{:.3f}", end_m));
        const std::vector<double> sheet = sheet_distances(report_sheet_xml(*t));
        ASSERT_EQ(sheet.size(), t->events.size());
        EXPECT_EQ(sheet[begin], 0.0);
        EXPECT_DOUBLE_EQ(sheet[end], end_m / 1000.0);
        EXPECT_NE(trace_summary(*t, "m").find(fmt::format(" · {:.3f} m · ", end_m)), std::string::npos);
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

// The cases the distances were found wrong by: a kilometre of launch fibre, a front
// panel offset of 1.07 km, and half a kilometre of both.
TEST(ReportsOfInstrumentFiles, TheEndWhereTheInstrumentPutsIt) {
    const auto dir = test::sor_testdata_dir();
    RV_REQUIRE_TESTDATA(!dir.empty(), "no instrument files");
    struct Case {
        const char* file;
        const char* end_km;    // summary page and workbook
        const char* end_m;     // detail report
        const char* length;    // the summary's Fiber Length
    };
    const Case cases[] = {
        {"otdrparser/issue14.sor", "42.132", "42132.057", "Fiber Length: 42.132 km"},
        {"otdrparser/example.sor", "0.620", "619.802", "Fiber Length: 0.620 km"},
        {"otdrs/example1-noyes-ofl280.sor", "3.734", "3734.382", "Fiber Length: 3.734 km"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto t = open_trace((dir / c.file).string());
        ASSERT_TRUE(t) << t.error();
        const std::size_t end = first_of_kind(*t, EventKind::End);
        const std::string page = summary_report_page(*t);
        EXPECT_NE(page.find(std::string("(") + c.length + ") Tj"), std::string::npos);
        EXPECT_EQ(texts_at(page, "136.60").at(end), c.end_km);
        EXPECT_EQ(texts_at(page, "136.60").at(0), "0.000");
        EXPECT_EQ(texts_at(test::pdf_page_contents(detail_report_bytes(*t)).at(0), "140.00").at(end), c.end_m);
        EXPECT_NE(trace_summary(*t, "km").find(std::string(" · ") + c.end_km + " km · "), std::string::npos);
    }
}

}  // namespace
}  // namespace rv
