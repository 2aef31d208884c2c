// Every report is produced, and stays readable, for traces a reader or an edit
// could hand over in a bad state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/report/chart_png.h"
#include "core/report/detail_report.h"
#include "core/report/pdf.h"
#include "core/report/summary_report.h"
#include "core/report/xlsx.h"
#include "tests/core/report/report_checks.h"
#include "tests/support/report_traces.h"

namespace rv {
namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// The name appears in failure messages, to tell which trace broke a report.
struct Fixture {
    std::string name;
    Trace trace;
};

std::vector<Fixture> bad_traces() {
    std::vector<Fixture> out;
    Trace events_only = test::plain_report_trace();
    // The events stay, so their indices now point at samples that do not exist.
    events_only.samples = Samples();
    out.push_back({"no samples", events_only});
    Trace one = test::plain_report_trace();
    one.samples = Samples({-4.0});
    out.push_back({"one sample", one});
    out.push_back({"all NaN", test::trace_with_samples({NaN, NaN, NaN})});
    out.push_back({"infinities", test::trace_with_samples({Inf, -Inf, 0.0, Inf})});
    Trace beyond = test::plain_report_trace();
    // The plain trace has 1000 samples, so adding 5000 puts each event past the end whatever its
    // index was.
    for (auto& e : beyond.events) e.sample_index += 5000;
    out.push_back({"events past the samples", beyond});
    Trace spacing = test::plain_report_trace();
    spacing.header.sample_spacing_m = NaN;
    spacing.header.acquisition_range_m = Inf;
    spacing.header.index_of_refraction = NaN;
    spacing.header.pulse_width_ns = -Inf;
    out.push_back({"non-finite header numbers", spacing});
    out.push_back({"forty events and awkward texts", test::long_report_trace()});
    // The span from -1e308 to 1e308 is more than a double can hold and becomes infinite, although
    // both samples are finite.
    Trace huge = test::trace_with_samples({1e308, -1e308, 5.0}, 1e300);
    TraceEvent far;
    // The largest index there is: adding 1 to it would wrap round to 0.
    far.sample_index = std::numeric_limits<std::uint64_t>::max();
    far.kind = EventKind::End;
    huge.events = {far};
    out.push_back({"huge values", huge});
    return out;
}

// Text in brackets is removed first, since a label may contain these letters; what remains are
// operators and numbers, where a non-finite value would make the page unreadable.
void expect_numbers_finite(const std::string& pdf, const std::string& what) {
    const std::string ops = test::without_string_operands(pdf);
    EXPECT_EQ(ops.find("nan"), std::string::npos) << what;
    EXPECT_EQ(ops.find("inf"), std::string::npos) << what;
}

TEST(ReportsOnBadTraces, EveryReportIsProducedAndWellFormed) {
    for (const auto& f : bad_traces()) {
        SCOPED_TRACE(f.name);
        const std::string summary = assemble_pdf({summary_report_page(f.trace)});
        test::expect_pdf_structure(summary, 1);
        expect_numbers_finite(summary, f.name);

        const std::string detail = detail_report_bytes(f.trace);
        // The number of pages varies with the trace, so it is counted in the document and only has
        // to be at least one.
        const std::size_t pages = test::count_of(detail, "/Type /Page /Parent");
        EXPECT_GE(pages, 1u);
        test::expect_pdf_structure(detail, pages);
        expect_numbers_finite(detail, f.name);

        for (const auto& e : trace_workbook_entries(f.trace)) {
            // The chart image is checked by its fixed size, which must hold for bad samples too;
            // the other workbook entries are XML and have their text checked.
            if (e.name.ends_with(".png")) {
                EXPECT_EQ(e.data.size(), 728529u);
            } else {
                test::expect_xml_text_clean(std::string(e.data.begin(), e.data.end()), e.name);
            }
        }
    }
}

TEST(ReportsOnBadTraces, LongTraceGoesOntoContinuationPages) {
    const Trace t = test::long_report_trace();
    // On page 2 the 14 rows from 72 put the Events title at 72 + 14 × 11.5 + 14 = 247 and the
    // first event at 281. The 40th is then at 281 + 39 × 13 = 788, above the 802.5 that still
    // fits, so no third page is needed.
    const std::string detail = detail_report_bytes(t);
    // 24 fixed rows and 30 job rows: 40 on page 1, 14 on page 2, then 40 events.
    test::expect_pdf_structure(detail, 2);
    EXPECT_NE(detail.find("(Parameters \\(continued\\))"), std::string::npos);
    // The awkward text keeps its escapes and prints the dash and the ellipsis.
    EXPECT_NE(detail.find("a\\(b\\)\\\\c \"q\" 'x' <tag> & \x01\x07\t   ? ? ? \x97 \x85 \xE9"), std::string::npos);
    const std::string summary = summary_report_page(t);
    // The summary has to escape the same comment in the same way, or the first bracket would upset
    // the string around it.
    EXPECT_NE(summary.find("(Comment: Comment 0 a\\(b\\)"), std::string::npos);
}

}  // namespace
}  // namespace rv
