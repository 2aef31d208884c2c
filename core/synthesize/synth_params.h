#pragma once
// The synthesizer's whole input, its conversion from the Create-trace form and
// the guards that make any value safe to synthesize.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/synthesize/create_trace_form.h"

namespace rv {

// The seed of every Start: the same form always gives the same traces.
inline constexpr std::uint64_t SYNTH_SEED = 7;

struct SynthParams {
    std::optional<double> orl_db;
    std::optional<double> scan_time_s;
    std::optional<double> tune_db;
    std::vector<SynthEvent> events;
    std::string fiber_type = "single";  // "single" or "multi"
    std::string date;                   // first trace's date, as parse_date accepts
    std::string time;                   // first trace's time, as parse_time accepts
    std::string fiber_id;               // the ID, or the pattern of each trace's ID
    std::string cable_id;
    std::string supplier;
    std::string otdr_model;  // selects the model constants (model_profile.h)
    std::string otdr_serial;
    std::string module;
    std::string module_serial;
    std::string software;
    std::string comment;        // written to the header field `other`
    std::string file_template;  // pattern of each trace's path
    std::string connector_begin = "upc";          // "upc", "apc" or "tune"
    std::string connector_end = "fiber_break";    // "pc", "apc", "upc" or "fiber_break"
    std::vector<std::int32_t> wavelengths;        // nm; one group of traces each
    std::optional<std::uint32_t> repetitions;
    double pulse_ns = 20.0;
    double range_m = 2000.0;
    double length_m = 100.0;
    double attenuation_db_km = 0.18;  // where attenuation_by_wl has no entry
    double ior = 1.4682;              // where ior_by_wl has no entry
    double backscatter_db = -81.9;
    double buffer_m = 0.0;  // extra fibre behind the planned length, m
    std::uint64_t seed = SYNTH_SEED;
    std::map<std::string, std::string> job_info;
    std::map<std::string, double> attenuation_by_wl;  // key: wavelength in nm, decimal
    std::map<std::string, double> ior_by_wl;
    double interval_min_s = 0.0;
    double interval_max_s = 60.0;
    std::int32_t default_wavelength = 1550;
    std::uint32_t number = 1;  // traces per wavelength
    std::uint32_t renumber_from = 0;
    bool ghost = false;

    friend bool operator==(const SynthParams&, const SynthParams&) = default;
};

// Converts a form and its ticked wavelengths (row order) into parameters:
// floors the numbers, maps the choices to texts, seed SYNTH_SEED. Never fails.
SynthParams synth_params_from_form(const CreateTraceForm& form,
                                   const std::vector<std::uint32_t>& ticked_wavelengths);

// Replaces every unusable value in place (non-finite, negative, out of range,
// unknown connector, unparseable date, ...) so that synthesis can trust them.
// Beyond the form's own bounds it also limits `buffer_m` to MAX_SYNTH_BUFFER_M
// and `number` to MAX_SYNTH_NUMBER, so no input can make the curve overflow or
// the batch exhaust memory.
void normalize_synth_params(SynthParams& params);

inline constexpr double MAX_SYNTH_BUFFER_M = 100000.0;
inline constexpr std::uint32_t MAX_SYNTH_NUMBER = 999;

// The Start button: validates the form; on messages stores them joined by one
// blank in `form.error` and fails with that text; fails with "Select at least
// one wavelength." when none is ticked; otherwise gives the converted parameters
// and leaves the form unchanged.
Result<SynthParams> start_create_trace(CreateTraceForm& form);

}  // namespace rv
