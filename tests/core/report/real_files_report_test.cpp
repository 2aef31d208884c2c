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
        test::expect_pdf_structure(detail, test::count_of(detail, "/Type /Page /Parent"));
        EXPECT_EQ(render_chart_png(*t).size(), 728529u);
        opened.push_back(std::move(*t));
    }
    ASSERT_FALSE(opened.empty());
    for (const auto& e : all_traces_workbook_entries(opened)) {
        if (!e.name.ends_with(".png")) test::expect_xml_text_clean(std::string(e.data.begin(), e.data.end()), e.name);
    }
}

}  // namespace
}  // namespace rv
