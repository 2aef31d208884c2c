#pragma once
// Values computed from a trace and the texts that show them. Pure functions.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/trace.h"
#include "core/result.h"

namespace rv {

struct EndToEndMeasurement {
    std::uint64_t begin_index = 0;  // first Start event, limited to the last sample; else 0
    std::uint64_t end_index = 0;    // Trace::end_of_fiber_index
    double length_m = 0.0;          // |end - begin| in metres
    double loss_db = 0.0;           // |level at begin - level at end| (see measure_end_to_end)
    double attenuation_db_km = 0.0; // loss per km of length; 0 when the length is 0 or NaN

    friend bool operator==(const EndToEndMeasurement&, const EndToEndMeasurement&) = default;
};

// Samples a backscatter section needs before a line is fitted to it.
inline constexpr std::uint64_t MIN_FIT_SAMPLES = 20;

// Samples the attenuation estimate needs, in a trace and in its fitted sections.
inline constexpr std::uint64_t MIN_ATTENUATION_SAMPLES = 100;

// One pulse length in the fibre (pulse width x c / index of refraction) in samples;
// nothing when the pulse width, the index or the spacing is not a finite number above
// 0 or the length is not finite.
std::optional<double> pulse_length_samples(const TraceHeader& header);

// Samples after an event that its reflection may still cover: four pulse lengths in the
// fibre (pulse width x c / index of refraction) in whole samples, rounded up, at least 1;
// 10 when the pulse width, the index or the spacing is not a finite number above 0.
std::uint64_t dead_zone_samples(const TraceHeader& header);

// Begin-to-end measurement of the fibre; all zero for a trace without samples.
// The level at the begin is the least-squares line of the backscatter after it (from
// the end of the begin's dead zone up to the next event or the end of fibre), taken at
// the begin; the level at the end likewise from the section before it (from the end of
// the dead zone of the event or begin before it up to the end). Only finite samples
// count, and a section stops short of the reflection at its event (the fall after the
// begin, the rise before the end), wherever the event's sample lies on it. A section
// whose line cannot give the level to a tenth of a dB (fewer than MIN_FIT_SAMPLES
// samples, or a few noisy ones) gives way to the nearest section further from the
// begin (before the end) whose line can, extrapolated; without any, the line that
// comes closest; without a line at all the sample itself, so short traces measure
// between the two samples.
EndToEndMeasurement measure_end_to_end(const Trace& trace);

// The fibre's attenuation in dB/km: the mean slope of the backscatter over the fibre
// between the begin (first Start event, else sample 0) and the end of fibre (first
// End event, else the last sample), each section between the events there weighted
// by its length and taken as for the Total Loss (from the end of its opening event's
// dead zone, short of the reflections at both of its events), so that neither a
// launch cable nor the steps at events count; the absolute value. 0 when the trace
// or its sections' lines hold fewer than MIN_ATTENUATION_SAMPLES samples, and
// without a finite spacing above 0.
double estimate_attenuation(std::span<const double> levels, const TraceHeader& header,
                            const std::vector<TraceEvent>& events);

// Signed slope in dB/km from sample a to sample b (0 when they lie at the same
// distance); refuses an index outside the samples with "cursor index outside the trace".
Result<double> cursor_slope(const Trace& trace, std::int64_t a, std::int64_t b);

// A distance in metres as "1.235 km", "1234.568 m" or "4.050 kft": unit "m" and
// "kft" exactly, anything else kilometres.
std::string format_distance(double metres, std::string_view unit);

// Six significant digits without trailing zeros for magnitudes 1e-4 .. <1e6, else the
// shortest exponent form ("1e-5", "1.234567e6"); "0", "NaN", "inf", "-inf".
std::string format_number(double x);

// The status-line line "name · 1550 nm · 1.235 km · 2000 points" of a trace, with
// the distance of the end of fibre from where the fibre starts.
std::string trace_summary(const Trace& trace, std::string_view unit);

}  // namespace rv
