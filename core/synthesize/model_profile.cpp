/*
 * Looks up instrument constants by searching the model text for known keys, and derives the sample
 * spacing and pulse widths from them. The first matching row wins, so narrow keys must stand
 * before wider ones. The offered widths are the range's list cut to the model's limits; both the
 * default width and the check of a chosen width go through that list, so they cannot disagree.
 */
#include "core/synthesize/model_profile.h"
#include "core/text/text.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

#include "core/synthesize/synth_text.h"

namespace rv {

namespace {

// The keys must be in upper case, because the text is upper-cased before it gets here. A match
// anywhere in the text is enough.
bool matches_any(const std::string& upper_model, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys) {
        if (upper_model.find(k) != std::string::npos) return true;
    }
    return false;
}

// Metres of sample spacing per nanosecond of pulse width.
double spacing_coefficient(const std::string& m) {
    if (matches_any(m, {"MT9090", "ANRITSU"})) return 0.05;
    if (matches_any(m, {"AQ", "YOKOGAWA"})) return 0.010267;
    if (matches_any(m, {"EXFO", "FTB", "MAX-7"})) return 0.016;
    if (matches_any(m, {"VIAVI"})) return 0.02;
    if (matches_any(m, {"JDSU", "MTS"})) return 0.02;
    if (matches_any(m, {"FLUKE", "OFP"})) return 0.025;
    return 0.0262;
}

// Kept as a double because the range is divided by it. Models without a row of their own get
// 20000.
double largest_sample_count(const std::string& m) {
    if (matches_any(m, {"MT9090", "ANRITSU"})) return 10001.0;
    if (matches_any(m, {"EXFO", "FTB", "MAX-7", "VIAVI", "JDSU", "MTS"})) return 32000.0;
    if (matches_any(m, {"FLUKE", "OFP"})) return 16000.0;
    return 20000.0;
}

// Every comparison is written so that a range that is not a number falls to the last case.
std::vector<double> range_pulse_list(double range_m) {
    // The upper limits are inclusive: exactly 500 m uses this row, anything just above it the
    // next. Keep each row ascending, since callers get the widths in this order.
    if (range_m <= 500.0) return {3, 5, 10, 20, 50};
    if (range_m <= 1000.0) return {3, 5, 10, 20, 50, 100};
    if (range_m <= 2000.0) return {5, 10, 20, 50, 100, 200};
    if (range_m <= 5000.0) return {10, 20, 50, 100, 200, 500};
    if (range_m <= 10000.0) return {20, 50, 100, 200, 500, 1000};
    if (range_m <= 20000.0) return {50, 100, 200, 500, 1000, 2000};
    if (range_m <= 50000.0) return {100, 200, 500, 1000, 2000, 5000};
    if (range_m <= 100000.0) return {200, 500, 1000, 2000, 5000, 10000};
    return {500, 1000, 2000, 5000, 10000, 20000};
}

double target_pulse(double range_m) {
    if (range_m <= 1000.0) return 10;
    if (range_m <= 2000.0) return 20;
    if (range_m <= 5000.0) return 50;
    if (range_m <= 10000.0) return 100;
    if (range_m <= 20000.0) return 200;
    if (range_m <= 50000.0) return 500;
    if (range_m <= 100000.0) return 1000;
    return 2000;
}

}  // namespace

// The values fill ModelProfile by position: pulse limits, launch decay, end fall, floor drop,
// floor noise, reflection width. Reordering the struct's fields would silently swap them.
ModelProfile model_profile(std::string_view model) {
    const std::string m = ascii_upper(model);
    // "AQ1000" comes before the wider "AQ" row on purpose.
    if (matches_any(m, {"MT9090", "ANRITSU"})) return {3.0, 10000, 2.5, 0.55, 11.0, 0.42, 1.7};
    if (matches_any(m, {"AQ1000"})) return {3.0, 20000, 2.0, 0.45, 12.0, 0.36, 1.5};
    if (matches_any(m, {"AQ", "YOKOGAWA"})) return {3.0, 20000, 2.2, 0.45, 13.0, 0.34, 1.6};
    if (matches_any(m, {"EXFO", "FTB", "MAX-7"})) return {3.0, 20000, 1.8, 0.4, 12.5, 0.34, 1.4};
    if (matches_any(m, {"VIAVI", "JDSU", "MTS"})) return {3.0, 20000, 2.0, 0.45, 13.0, 0.35, 1.5};
    if (matches_any(m, {"FLUKE", "OFP"})) return {3.0, 20000, 2.3, 0.5, 11.5, 0.38, 1.6};
    return {3.0, 20000, 2.5, 0.5, 12.0, 0.38, 1.6};
}

double sample_spacing(double pulse_ns, std::string_view model, double range_m) {
    const std::string m = ascii_upper(model);
    // Written so that a range that is not a number takes the floor of 1 m; the pulse below works
    // the same way.
    const double range = range_m >= 1.0 ? range_m : 1.0;
    const double pulse = pulse_ns >= 0.5 ? pulse_ns : 0.5;
    const double by_range = range / largest_sample_count(m);
    const double raw = pulse * spacing_coefficient(m);
    const double by_pulse = raw >= 0.02 ? raw : 0.02;
    // With the default rows, 20 ns over 2000 m compares 2000 / 20000 = 0.1 with 20 * 0.0262 =
    // 0.524, and the pulse decides. Over 20000 m the range gives 1.0 and decides instead.
    const double larger = by_range > by_pulse ? by_range : by_pulse;
    return std::round(larger * 10000.0) / 10000.0;
}

std::vector<double> pulse_widths_for(double range_m, std::string_view model) {
    const ModelProfile profile = model_profile(model);
    std::vector<double> out;
    for (double p : range_pulse_list(range_m)) {
        // Both limits are inclusive. A model capped at 10000 ns loses the 20000 entry offered for
        // ranges above 100 km.
        if (profile.min_pulse_ns <= p && p <= profile.max_pulse_ns) out.push_back(p);
    }
    // Keeps the list non-empty even if a profile's limits exclude every width of the range.
    if (out.empty()) out.push_back(profile.min_pulse_ns);
    return out;
}

double default_pulse_width(double range_m, std::string_view model) {
    const double target = target_pulse(range_m);
    const std::vector<double> list = pulse_widths_for(range_m, model);
    if (list.empty()) return target;
    double best = list.front();
    for (double p : list) {
        // The strict comparison keeps the earlier, shorter width when two are equally near.
        if (std::fabs(p - target) < std::fabs(best - target)) best = p;
    }
    return best;
}

bool pulse_width_offered(double pulse_ns, double range_m, std::string_view model) {
    for (double p : pulse_widths_for(range_m, model)) {
        // The small tolerance accepts a width that picked up rounding error as a double.
        if (std::fabs(p - pulse_ns) <= 1e-6) return true;
    }
    return false;
}

}  // namespace rv
