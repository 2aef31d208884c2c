#pragma once
// Traces that exercise the report writers: a plain one, and one with forty
// events, long texts with awkward characters and bad samples. Header-only so
// that trace_probe can build them too.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/model/trace.h"

namespace rv::test {

// 1,000 samples falling from 0 to about -20 dB, with begin, splice, reflection and end.
inline Trace plain_report_trace() {
    std::vector<double> s(1000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = -0.02 * static_cast<double>(i);
    TraceHeader h;
    h.date = "2024-03-05";
    h.time = "14:07:09";
    h.fiber_id = "F-001";
    h.cable_id = "C-7";
    h.otdr_model = "Model X";
    h.otdr_serial = "SN123";
    h.acquisition_range_m = 640.0;
    h.job_info = {{"Begin", " Hall A "}, {"End", "Hall B"}, {"Customer", "ACME"}, {"Job Name", "Job 1"}};
    std::vector<TraceEvent> ev(4);
    ev[0].kind = EventKind::Start;
    ev[0].sample_index = 0;
    ev[1].kind = EventKind::Splice;
    ev[1].sample_index = 300;
    ev[1].loss_db = 0.25;
    ev[1].slope_db_km = 0.35;
    ev[2].kind = EventKind::Reflective;
    ev[2].sample_index = 600;
    ev[2].loss_db = 0.5;
    ev[2].reflectance_db = -45.25;
    ev[2].comment = "connector";
    ev[3].kind = EventKind::End;
    ev[3].sample_index = 999;
    Trace t(h, Samples(std::move(s)), std::move(ev));
    t.path = "/data/plain.sor";
    return t;
}

// Awkward text: parentheses, backslash, quotes, markup, control characters,
// a character beyond U+FFFF, U+FFFE, a stray byte that is no UTF-8, and the
// dash and ellipsis the PDF fonts can print.
inline std::string awkward_text() {
    return std::string("a(b)\\c \"q\" 'x' <tag> & \x01\x07\t\r\n \xF0\x9F\x98\x80 \xEF\xBF\xBE \xFF \xE2\x80\x94 "
                       "\xE2\x80\xA6 \xC3\xA9");
}

// Forty events with long comments, thirty job entries, awkward texts in every
// field and samples holding NaN and infinities; some events lie past the samples.
inline Trace long_report_trace() {
    std::vector<double> s(5000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = -0.004 * static_cast<double>(i);
    s[10] = std::numeric_limits<double>::quiet_NaN();
    s[20] = std::numeric_limits<double>::infinity();
    s[30] = -std::numeric_limits<double>::infinity();
    TraceHeader h;
    const std::string odd = awkward_text();
    h.fiber_id = odd;
    h.cable_id = odd;
    h.supplier = odd;
    h.otdr_model = odd;
    h.module = odd;
    h.other = odd + " " + std::string(80, 'x');
    h.date = " 5 May ";
    h.time = odd;
    h.fiber_type = "multi";
    h.orl_db = 31.5;
    h.repetitions = 3;
    h.scan_time_s = 12.25;
    for (int k = 0; k < 30; ++k) h.job_info["Key " + std::to_string(k) + " " + odd] = odd + std::string(90, 'v');
    std::vector<TraceEvent> ev;
    for (int k = 0; k < 40; ++k) {
        TraceEvent e;
        e.kind = static_cast<EventKind>(k % 5);
        e.sample_index = static_cast<std::uint64_t>(k) * 150;  // the last ones lie past the samples
        e.loss_db = k == 39 ? std::numeric_limits<double>::quiet_NaN() : 0.01 * k;
        if (k % 2) e.reflectance_db = -40.0 - k;
        if (k % 3) e.slope_db_km = k == 3 ? std::numeric_limits<double>::infinity() : 0.2;
        e.comment = "Comment " + std::to_string(k) + " " + odd + " " + std::string(60, 'c');
        ev.push_back(e);
    }
    Trace t(h, Samples(std::move(s)), std::move(ev));
    t.path = "/tmp/" + odd + ".sor";
    return t;
}

// The plain trace with long texts of the widest letter in every column of both
// reports: 150 "W" in the fibre ID, 200 in the customer and job name, 300 in the
// comments, a job key and a file name of 120 and 200.
inline Trace wide_report_trace() {
    Trace t = plain_report_trace();
    const auto w = [](std::size_t n) { return std::string(n, 'W'); };
    t.header.fiber_id = w(150);
    t.header.otdr_model = w(100);
    t.header.module = w(100);
    t.header.other = w(300);
    t.header.job_info["Customer"] = w(200);
    t.header.job_info["Job Name"] = w(200);
    t.header.job_info[w(120)] = "x";
    t.events[2].comment = w(300);
    t.path = "/data/" + w(200) + ".sor";
    return t;
}

}  // namespace rv::test
