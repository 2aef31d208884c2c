#pragma once
// Small traces for the edit tests.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/trace.h"
#include "core/result.h"

namespace rv::test {

inline TraceEvent event(std::uint64_t index, EventKind kind, std::string comment = {}, std::uint32_t number = 0) {
    TraceEvent e;
    e.sample_index = index;
    e.kind = kind;
    e.comment = std::move(comment);
    e.number = number;
    return e;
}

// n samples with level i * step (dB), spacing s (m), the given events; carries file
// bytes, a path and a list index so that tests see what an edit keeps or drops.
inline Trace ramp_trace(std::size_t n, double step, double s, std::vector<TraceEvent> events = {}) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i) * step;
    TraceHeader h;
    h.sample_spacing_m = s;
    h.number_of_data_pts = n;
    Trace t(h, Samples(std::move(v)), std::move(events));
    t.path = "/data/a.msor";
    t.format = "msor";
    t.file_bytes = std::make_shared<const Bytes>(Bytes{1, 2, 3});
    t.list_index = 2;
    return t;
}

inline std::vector<std::uint64_t> indices_of(const Trace& t) {
    std::vector<std::uint64_t> out;
    for (const TraceEvent& e : t.events) out.push_back(e.sample_index);
    return out;
}

inline std::vector<std::string> comments_of(const Trace& t) {
    std::vector<std::string> out;
    for (const TraceEvent& e : t.events) out.push_back(e.comment);
    return out;
}

// A failing edit: it must give `message` and leave the trace equal to before.
struct Refusal {
    const char* name;
    Trace trace;
    std::function<Status(Trace&)> edit;
    const char* message;
};

inline void expect_refusals(std::initializer_list<Refusal> cases) {
    for (const Refusal& c : cases) {
        Trace t = c.trace;
        const Status s = c.edit(t);
        ASSERT_FALSE(s) << c.name;
        EXPECT_EQ(s.error(), c.message) << c.name;
        EXPECT_EQ(t, c.trace) << c.name;
    }
}

}  // namespace rv::test
