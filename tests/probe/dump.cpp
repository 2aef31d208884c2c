/*
 * Turns a trace into one JSON object: header, events and zero point are copied, and the sample
 * extremes, the end-to-end measurement and the checksum verdict are worked out on the way. Two
 * small helpers give null for absent optionals and non-finite numbers. The object is an ordered
 * one, so keys print in the order they are first assigned and moving a statement changes the
 * output. The trace itself is only read.
 */
#include "tests/probe/dump.h"

#include <algorithm>
#include <cmath>

#include "core/measure/measure.h"
#include "core/sr4731/checksum.h"

namespace rv::probe {

namespace {

using J = nlohmann::ordered_json;

// JSON has no NaN or infinity: those become null.
J num(double v) { return std::isfinite(v) ? J(v) : J(nullptr); }
J opt(const std::optional<double>& v) { return v ? num(*v) : J(nullptr); }

// Takes the samples from `from` up to but not including `to` and checks neither against the size,
// so callers must keep within it. A non-finite sample becomes null and is not dropped, which keeps
// the positions: entry 2 is sample from + 2.
J sample_list(const Samples& s, std::size_t from, std::size_t to) {
    J out = J::array();
    for (std::size_t i = from; i < to; ++i) out.push_back(num(s[i]));
    return out;
}

}  // namespace

nlohmann::ordered_json dump_trace(const Trace& trace, bool with_samples) {
    const TraceHeader& h = trace.header;
    J t = J::object();
    t["tune_db"] = opt(h.tune_db);
    t["orl_db"] = opt(h.orl_db);
    t["scan_time_s"] = opt(h.scan_time_s);
    t["date"] = h.date;
    t["time"] = h.time;
    t["fiber_id"] = h.fiber_id;
    t["cable_id"] = h.cable_id;
    t["source_vendor"] = h.source_vendor;
    t["supplier"] = h.supplier;
    t["otdr_model"] = h.otdr_model;
    t["otdr_serial"] = h.otdr_serial;
    t["module"] = h.module;
    t["software"] = h.software;
    t["other"] = h.other;
    t["fiber_type"] = h.fiber_type;
    t["connector_begin"] = h.connector_begin;
    t["connector_end"] = h.connector_end;
    t["module_serial"] = h.module_serial;
    t["repetitions"] = h.repetitions ? J(*h.repetitions) : J(nullptr);
    t["pulse_width_ns"] = num(h.pulse_width_ns);
    t["sample_spacing_m"] = num(h.sample_spacing_m);
    t["number_of_data_pts"] = h.number_of_data_pts;
    t["index_of_refraction"] = num(h.index_of_refraction);
    t["backscatter_coeff_db"] = num(h.backscatter_coeff_db);
    t["acquisition_range_m"] = num(h.acquisition_range_m);
    t["attenuation_db_km"] = num(h.attenuation_db_km);
    // Made an object up front, so that a trace without job info prints an empty object and not
    // null.
    J job = J::object();
    for (const auto& [k, v] : h.job_info) job[k] = v;
    t["job_info"] = job;
    t["wavelength_nm"] = h.wavelength_nm;
    t["timestamp"] = h.timestamp;
    t["noise_floor_level"] = h.noise_floor_level;
    t["noise_floor_scale"] = h.noise_floor_scale;
    t["scaling_factor"] = h.scaling_factor;
    t["number_of_traces"] = h.number_of_traces;
    t["ghost"] = h.ghost;

    t["format"] = trace.format;
    t["path"] = trace.path;
    t["modified"] = trace.modified;
    t["list_index"] = trace.list_index;
    t["file_bytes_len"] = trace.file_bytes ? J(trace.file_bytes->size()) : J(nullptr);

    const Samples& s = trace.samples;
    const std::size_t n = s.size();
    t["samples_count"] = n;
    if (n == 0) {
        t["samples_min"] = nullptr;
        t["samples_max"] = nullptr;
    } else {
        // NaN never wins a comparison, so it is left out of the extremes.
        double lo = INFINITY, hi = -INFINITY;
        // The order of the arguments matters: std::min(lo, s[i]) gives back lo when s[i] is NaN,
        // while std::min(s[i], lo) would give the NaN. Samples -3, NaN, 1 end as -3 and 1.
        for (std::size_t i = 0; i < n; ++i) {
            lo = std::min(lo, s[i]);
            hi = std::max(hi, s[i]);
        }
        // An infinite sample does win and then shows as null, as do both extremes when every
        // sample is NaN and lo and hi keep their starting infinities.
        t["samples_min"] = num(lo);
        t["samples_max"] = num(hi);
    }
    t["samples_first"] = sample_list(s, 0, std::min<std::size_t>(5, n));
    // With 12 samples the two lists cover 0 to 4 and 7 to 11; with 3 both hold all three. Taking
    // off at most n keeps the unsigned subtraction from wrapping.
    t["samples_last"] = sample_list(s, n - std::min<std::size_t>(5, n), n);

    J events = J::array();
    for (const TraceEvent& e : trace.events) {
        J ev = J::object();
        ev["sample_index"] = e.sample_index;
        ev["kind"] = std::string(event_kind_key(e.kind));
        ev["loss_db"] = num(e.loss_db);
        ev["reflectance_db"] = opt(e.reflectance_db);
        ev["slope_db_km"] = opt(e.slope_db_km);
        ev["number"] = e.number;
        ev["comment"] = e.comment;
        events.push_back(std::move(ev));
    }
    t["events"] = std::move(events);
    // Comes from the measurement, not from the header, so attenuation_db_km in here can differ
    // from the header's key of the same name.
    const EndToEndMeasurement m = measure_end_to_end(trace);
    J e2e = J::object();
    e2e["begin_index"] = m.begin_index;
    e2e["end_index"] = m.end_index;
    e2e["length_m"] = num(m.length_m);
    e2e["loss_db"] = num(m.loss_db);
    e2e["attenuation_db_km"] = num(m.attenuation_db_km);
    t["end_to_end"] = std::move(e2e);
    t["checksum"] = checksum_ok(trace) ? "ok" : "not verified";
    J zero = J::object();
    zero["index"] = trace.zero.index;
    zero["user_offset"] = trace.zero.user_offset;
    zero["front_panel_offset"] = trace.zero.front_panel_offset;
    t["zero_point"] = std::move(zero);
    if (with_samples) t["samples"] = sample_list(s, 0, n);
    return t;
}

}  // namespace rv::probe
