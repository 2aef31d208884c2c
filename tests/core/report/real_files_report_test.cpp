// The reports of every instrument file the readers accept.
#include <gtest/gtest.h>

#include "core/formats/open_trace.h"
#include "core/report/chart_png.h"
#include "core/report/detail_report.h"
#include "core/report/pdf.h"
#include "core/report/summary_report.h"
#include "core/report/xlsx.h"
#include "tests/core/report/report_checks.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

// Runs each file that opens through the summary, the detail report and the chart, then puts all
// the opened traces into one workbook. It is skipped where the files are not installed.
TEST(ReportsOfInstrumentFiles, EveryReportIsWellFormed) {
    const auto files = test::sor_testdata_files();
    if (files.empty()) GTEST_SKIP() << "no instrument files";
    std::vector<Trace> opened;
    for (const auto& f : files) {
        auto t = open_trace(f.string());
        if (!t) continue;  // the readers' own tests cover refusals
        SCOPED_TRACE(f.string());
        test::expect_pdf_structure(assemble_pdf({summary_report_page(*t)}), 1);
        const std::string detail = detail_report_bytes(*t);
        EXPECT_NE(detail.find("(RoreVIVI \x97 detail report) Tj"), std::string::npos);
        // The page count depends on the file, so it is read from the document itself. "/Type /Page
        // /Parent" matches page objects but not the page tree.
        test::expect_pdf_structure(detail, test::count_of(detail, "/Type /Page /Parent"));
        // The image has the same number of bytes whatever the trace holds.
        EXPECT_EQ(render_chart_png(*t).size(), 728529u);
        // Moved only after the last use of the trace in this round.
        opened.push_back(std::move(*t));
    }
    // If every file were refused, the loop would check nothing and the test would still pass.
    ASSERT_FALSE(opened.empty());
    for (const auto& e : all_traces_workbook_entries(opened)) {
        if (!e.name.ends_with(".png")) test::expect_xml_text_clean(std::string(e.data.begin(), e.data.end()), e.name);
    }
}

// Pages are checked one by one, with the file and the page number in the message, so a stray
// coordinate can be traced to its source.
TEST(ReportsOfInstrumentFiles, NothingLiesOutsideThePage) {
    const auto files = test::sor_testdata_files();
    if (files.empty()) GTEST_SKIP() << "no instrument files";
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
    if (dir.empty()) GTEST_SKIP() << "no instrument files";
    const auto path = dir / "otdrparser" / "issue15a.sor";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no issue15a.sor";
    auto t = open_trace(path.string());
    ASSERT_TRUE(t) << t.error();
    ASSERT_EQ(t->events.size(), 22u);  // the begin marker and 21 of the file's own, the End last
    // The begin marker's comment takes one row's room: 16 places, 15 rows and the line
    // about the other 7, the End among them.
    const std::string page = summary_report_page(*t);
    // Event numbers are printed as cells, so finding 15 but not 16 shows where the table stops: 22
    // events less 15 rows leaves the 7 in the note.
    EXPECT_NE(page.find("Td (15) Tj"), std::string::npos);
    EXPECT_EQ(page.find("Td (16) Tj"), std::string::npos);
    EXPECT_NE(page.find("(\x85 7 more events in the detail report.) Tj"), std::string::npos);
    // The End that the summary leaves out must stand in the detail report exactly once.
    EXPECT_EQ(test::count_of(detail_report_bytes(*t), "(end) Tj"), 1u);
}

}  // namespace
}  // namespace rv
