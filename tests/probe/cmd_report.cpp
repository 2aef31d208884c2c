// trace_probe report KIND OUT IN...: writes one report of the input traces.
// KIND: summary (one page per IN), detail (first IN), xlsx (workbook of the
// first IN), xlsx-all (one sheet per IN), png (chart picture of the first IN).
// IN: a trace file, "synth:default" (the default synthesized trace), or one of
// the report test traces "fixture:long", "fixture:wide", "fixture:empty",
// "fixture:one", "fixture:nonfinite".
#include <cmath>
#include <limits>

#include "core/fileio/fileio.h"
#include "core/formats/open_trace.h"
#include "core/report/chart_png.h"
#include "core/report/detail_report.h"
#include "core/report/pdf.h"
#include "core/report/summary_report.h"
#include "core/report/xlsx.h"
#include "core/synthesize/create_trace_form.h"
#include "core/synthesize/synth_params.h"
#include "core/synthesize/synthesize.h"
#include "tests/probe/probe.h"
#include "tests/support/report_traces.h"

namespace {

constexpr std::int64_t FIXED_CLOCK = 1735689600;  // 2025-01-01 00:00:00 UTC

// The default form is turned into parameters first, which can fail with its own message; of the
// traces synthesized only the first is kept. The emptiness check has to come before front(), which
// is undefined on an empty vector.
rv::Result<rv::Trace> default_synth_trace() {
    rv::CreateTraceForm form = rv::create_trace_defaults(std::nullopt, nullptr, FIXED_CLOCK);
    auto params = rv::start_create_trace(form);
    if (!params) return rv::fail(params.error());
    auto traces = rv::synthesize(*params);
    if (traces.empty()) return rv::fail("the synthesizer gave no trace");
    return traces.front();
}

// The names match exactly; whatever matches none, a mistyped one such as "fixture:lng" included,
// is opened as a file path.
rv::Result<rv::Trace> load(const std::string& in) {
    if (in == "synth:default") return default_synth_trace();
    if (in == "fixture:long") return rv::test::long_report_trace();
    if (in == "fixture:wide") return rv::test::wide_report_trace();
    if (in == "fixture:empty") {
        rv::Trace t = rv::test::plain_report_trace();
        // Only the samples go: the header and whatever events the trace has stay, so a report can
        // meet events with no samples under them.
        t.samples = rv::Samples();
        return t;
    }
    if (in == "fixture:one") {
        rv::Trace t = rv::test::plain_report_trace();
        t.samples = rv::Samples({-3.0});
        return t;
    }
    if (in == "fixture:nonfinite") {
        rv::Trace t = rv::test::plain_report_trace();
        // Indices 1 to 3 are written directly, so the plain trace needs at least four samples;
        // sample 0 stays as it was.
        auto& s = t.samples.mut();
        s[1] = std::numeric_limits<double>::quiet_NaN();
        s[2] = std::numeric_limits<double>::infinity();
        s[3] = -std::numeric_limits<double>::infinity();
        // An event at 100 moves to 2100, which is beyond the end as long as the plain trace has no
        // more than 2000 samples.
        for (auto& e : t.events) e.sample_index += 2000;  // past the last sample
        return t;
    }
    return rv::open_trace(in);
}

// Three arguments mean at least one IN, which makes front() below valid. Every IN is loaded before
// KIND is looked at: png with two inputs draws the first, yet fails if the second does not open.
rv::Result<nlohmann::ordered_json> report(const std::vector<std::string>& args) {
    if (args.size() < 3) return rv::fail("usage: report summary|detail|xlsx|xlsx-all|png OUT IN...");
    const std::string& kind = args[0];
    const std::string& out = args[1];
    std::vector<rv::Trace> traces;
    for (std::size_t i = 2; i < args.size(); ++i) {
        auto t = load(args[i]);
        if (!t) return rv::fail(t.error());
        // Taken before the push, so the first trace gets 0 and the second 1.
        t->list_index = traces.size();
        traces.push_back(std::move(*t));
    }
    rv::Status written;
    if (kind == "summary") {
        std::vector<std::string> pages;
        for (const auto& t : traces) pages.push_back(rv::summary_report_page(t));
        written = rv::write_file_atomic(out, rv::assemble_pdf(pages));
    } else if (kind == "detail") {
        written = rv::detail_report_pdf(traces.front(), out);
    } else if (kind == "xlsx") {
        written = rv::write_trace_workbook(out, traces.front());
    } else if (kind == "xlsx-all") {
        written = rv::write_all_traces_workbook(out, traces);
    } else if (kind == "png") {
        written = rv::write_file_atomic(out, rv::render_chart_png(traces.front()));
    } else {
        // Returns before anything is written, so an existing OUT stays as it is.
        return rv::fail("unknown report kind: " + kind);
    }
    if (!written) return rv::fail("cannot write " + out + ": " + written.error());
    // The size comes from the file read back, since the detail and workbook writers take the path
    // and hand back only a status.
    auto bytes = rv::read_file(out);
    if (!bytes) return rv::fail(bytes.error());
    nlohmann::ordered_json j;
    j["ok"] = true;
    j["bytes"] = bytes->size();
    return j;
}

RV_PROBE_COMMAND("report", "report summary|detail|xlsx|xlsx-all|png OUT IN...", report);

}  // namespace
