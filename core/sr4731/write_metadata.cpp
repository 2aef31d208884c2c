#include "core/sr4731/write_metadata.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

namespace rv {

namespace {

// nlohmann::json keeps object members in a std::map, so the output is in key byte
// order whatever order they are set in, and its doubles are the shortest text that
// reads back (10.0 stays "10.0").
nlohmann::json number(double v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}

nlohmann::json number(const std::optional<double>& v) {
    if (!v) return nullptr;
    return number(*v);
}

}  // namespace

std::string build_metadata_body(const TraceHeader& h) {
    nlohmann::json job = nlohmann::json::object();
    for (const auto& [key, text] : h.job_info) job[key] = text;

    nlohmann::json j = nlohmann::json::object();
    j["acquisition_range_m"] = number(h.acquisition_range_m);
    j["attenuation_db_km"] = number(h.attenuation_db_km);
    j["backscatter_coeff_db"] = number(h.backscatter_coeff_db);
    j["connector_begin"] = h.connector_begin;
    j["connector_end"] = h.connector_end;
    j["date"] = h.date;
    j["fiber_type"] = h.fiber_type;
    j["format"] = std::string(METADATA_FORMAT);
    j["ghost"] = h.ghost;
    j["index_of_refraction"] = number(h.index_of_refraction);
    j["job_info"] = std::move(job);
    j["module_serial"] = h.module_serial;
    j["number_of_traces"] = h.number_of_traces;
    j["orl_db"] = number(h.orl_db);
    j["other"] = h.other;
    j["pulse_width_ns"] = number(h.pulse_width_ns);
    j["repetitions"] = h.repetitions ? nlohmann::json(*h.repetitions) : nlohmann::json(nullptr);
    j["sample_spacing_m"] = number(h.sample_spacing_m);
    j["scan_time_s"] = number(h.scan_time_s);
    j["source_vendor"] = h.source_vendor;
    j["time"] = h.time;
    j["tune_db"] = number(h.tune_db);
    // Compact, UTF-8 kept as it is; replacing bad UTF-8 means dump never throws.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace rv
