#pragma once
// Per-instrument constants keyed by the OTDR model text: curve shape, sample
// spacing and the pulse widths offered. Pure functions; they never fail and use
// the model text as given (untrimmed). Keys match anywhere in the ASCII-upper-cased text.
#include <vector>

#include <string_view>

namespace rv {

struct ModelProfile {
    double min_pulse_ns = 3.0;
    double max_pulse_ns = 20000.0;
    double launch_decay_factor = 2.5;      // launch decay, in pulse lengths
    double end_fall_factor = 0.5;          // fall at the fibre end, in pulse lengths
    double floor_drop_db = 12.0;           // backscatter level down to the noise floor
    double floor_noise_factor = 0.38;      // noise amplitude factor behind the end
    double reflection_width_factor = 1.6;  // decay of reflective peaks, in pulse lengths

    friend bool operator==(const ModelProfile&, const ModelProfile&) = default;
};

// The shape constants of the first matching model row (a default row otherwise).
ModelProfile model_profile(std::string_view model);

// Metres between two samples for a pulse (ns) and an acquisition range (m): the
// larger of range / the model's largest sample count and pulse × the model's
// coefficient, rounded to 0.0001 m, never below 0.02. Non-numbers count as the floors.
double sample_spacing(double pulse_ns, std::string_view model, double range_m);

// The pulse widths (ns, ascending, never empty) the model offers for a range.
std::vector<double> pulse_widths_for(double range_m, std::string_view model);

// The entry of pulse_widths_for nearest to the range's usual pulse (earlier on ties).
double default_pulse_width(double range_m, std::string_view model);

// True when an entry of pulse_widths_for(range_m, model) lies within 1e-6 of pulse_ns.
bool pulse_width_offered(double pulse_ns, double range_m, std::string_view model);

}  // namespace rv
