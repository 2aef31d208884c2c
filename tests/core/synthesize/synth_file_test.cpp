/*
 * Runs the whole path from a filled form to traces, file bytes and back. One test requires that
 * the same form yields identical bytes each time, the other that files written to a temporary
 * folder reopen with matching header fields, sample counts and events.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/fileio/fileio.h"
#include "core/formats/open_trace.h"
#include "core/sr4731/write_sor.h"
#include "core/synthesize/synthesize.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

// Combines options that affect the generated data: all four wavelengths, three fibres, a
// reflective and a non-reflective event, ghosts and repetitions. The fixed clock value is
// essential, since the current time would make two runs differ.
CreateTraceForm batch_form() {
    CreateTraceForm f = create_trace_defaults(std::nullopt, nullptr, 1735689600);
    for (auto& row : f.wavelengths) row.ticked = true;
    f.number = 3;
    f.events = {{25.0, 0.3, std::nullopt}, {70.0, 0.4, -35.0}};
    f.ghost = true;
    f.set_repetitions = true;
    f.fiber_id = "F-001";
    f.job_name = "Acceptance";
    return f;
}

// The wavelengths are passed next to the form, so the tick marks have to be collected from that
// same form.
std::vector<Trace> from_form(const CreateTraceForm& f) {
    return synthesize(synth_params_from_form(f, checked_wavelengths(f)));
}

TEST(SynthesizedFile, SameFormGivesByteIdenticalFiles) {
    const std::vector<Trace> first = from_form(batch_form());
    const std::vector<Trace> second = from_form(batch_form());
    // Three fibres at four wavelengths give 3 * 4 = 12 traces. The assertion stops the test before
    // the code below indexes into a list that is too short.
    ASSERT_EQ(first.size(), 12u);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        // value() relies on writing having succeeded; a failure surfaces here rather than as a
        // difference in bytes.
        const Bytes a = write_sor(first[k]).value();
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, write_sor(second[k]).value()) << first[k].path;
    }
    // Different traces of the batch do differ.
    EXPECT_NE(write_sor(first[0]).value(), write_sor(first[1]).value());
}

TEST(SynthesizedFile, ReadsBackAsWritten) {
    const std::vector<Trace> traces = from_form(batch_form());
    const auto dir = test::temp_dir("synth_file");
    for (const Trace& t : traces) {
        const std::string path = (dir / t.path).string();
        ASSERT_TRUE(write_file_atomic(path, write_sor(t).value()));
        const auto back = open_trace(path);
        // Stops before the trace is dereferenced and prints the reader's error.
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back->samples.size(), t.samples.size()) << t.path;
        EXPECT_EQ(back->header.wavelength_nm, t.header.wavelength_nm) << t.path;
        EXPECT_EQ(back->header.fiber_id, t.header.fiber_id) << t.path;
        EXPECT_EQ(back->header.otdr_model, t.header.otdr_model) << t.path;
        EXPECT_EQ(back->header.job_info, t.header.job_info) << t.path;
        // Sizes must agree first, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(back->events.size(), t.events.size()) << t.path;
        for (std::size_t i = 0; i < t.events.size(); ++i) {
            EXPECT_EQ(back->events[i].sample_index, t.events[i].sample_index) << t.path << " event " << i;
            EXPECT_EQ(back->events[i].kind, t.events[i].kind) << t.path << " event " << i;
        }
    }
}

}  // namespace
}  // namespace rv
