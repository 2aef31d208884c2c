/*
 * Computes artificial traces from one parameter set. synthesize normalizes its own copy of the
 * parameters, then goes through the wavelengths and, within each, the numbered traces, while one
 * running time offset spans the whole batch. For each trace synthesize_one fixes the geometry
 * first, since events, curve and header all take their sample positions or sizes from it. The
 * event step also fills the list of shapes that the curve step consumes, so it has to run before
 * it. Noise and length jitter derive from the seed and the trace number, which makes the result
 * repeatable.
 */
#include "core/synthesize/synthesize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/edit/trace_ops.h"
#include "core/model/speed_of_light.h"
#include "core/synthesize/model_profile.h"
#include "core/synthesize/synth_naming.h"
#include "core/synthesize/synth_numbers.h"
#include "core/synthesize/synth_random.h"

namespace rv {

namespace {

// Level at the start of the fibre before the connector loss: with the default connector the line
// begins at 21.5 - 0.25 = 21.25 dB.
constexpr double BASE_LEVEL_DB = 21.5;

// The peak shapes the curve and sets the ghost's height, the loss lowers the whole curve, and the
// reflectance is only reported in the begin event.
struct Launch {
    double peak_db;
    double loss_db;
    double reflectance_db;
};

Launch launch_connector(const SynthParams& p) {
    if (p.connector_begin == "apc") return {5.0, 0.3, -55.0};
    if (p.connector_begin == "tune") {
        // A tune connector without a value loses 0.5 dB; a given value is held to 0..10, so 12
        // counts as 10.
        const double loss = p.tune_db ? std::clamp(*p.tune_db, 0.0, 10.0) : 0.5;
        return {7.0, loss, -45.0};
    }
    // Reached by "upc" and by any other text.
    return {12.0, 0.25, -41.0};
}

struct FarEnd {
    double peak_db;
    double reflectance_db;
};

FarEnd far_end_connector(const SynthParams& p) {
    if (p.connector_end == "pc" || p.connector_end == "upc") return {11.0, -41.9};
    if (p.connector_end == "apc") return {4.0, -55.0};
    // The broken fibre end, and the fallback for any other text.
    return {2.5, -48.0};
}

// Positions and widths are in samples, not metres, so the curve loop can work on sample indices
// alone.
struct EventShape {
    std::uint64_t index;
    double loss_db;
    double peak_db;  // 0 for a non-reflective event
    double width;    // decay width, samples
};

// Per wavelength: the constants that differ between the wavelengths of one call.
struct WavelengthSetup {
    std::int32_t w;
    double attenuation_db_km;
    double ior;
    std::string file_template;
};

// Where trace p of a wavelength ends and how it is sampled.
struct Geometry {
    double planned_m;  // L1: the planned length, at least 0.1 m
    double fibre_m;    // Lj: the length after the per-trace jitter
    double far_m;      // S: buffer plus fibre
    double range_m;    // R
    double spacing_m;  // V
    std::uint64_t count;      // n
    std::uint64_t end_index;  // E, the end event's sample
    double pulse_m;           // the pulse length in the fibre
};

Geometry trace_geometry(const SynthParams& p, const WavelengthSetup& ws, std::uint64_t pn) {
    Geometry g{};
    // The jitter depends on p and the seed only: trace p has one length at every wavelength.
    g.planned_m = std::max(p.length_m, 0.1);
    // A single trace keeps its length as given; only batches of two or more get the jitter.
    g.fibre_m = p.length_m;
    if (p.number >= 2) {
        // The top 53 bits of the hash become a fraction in [0, 1), which is then stretched to a
        // change of at most 0.25 %: a planned 1000 m ends up between 997.5 and 1002.5 m. The inner
        // max keeps the upper clamp bound from falling below the lower one, which std::clamp
        // requires.
        const std::uint64_t h = splitmix64((pn * GOLDEN_GAMMA) ^ p.seed ^ SYNTH_SEED_SALT);
        const double u = static_cast<double>(h >> 11) * 0x1p-53;
        g.fibre_m = std::clamp(g.planned_m * (1.0 + (2.0 * u - 1.0) * 0.0025), 0.1, std::max(p.range_m, 0.1));
    }
    g.far_m = p.buffer_m + g.fibre_m;
    // When buffer and fibre do not fit, the range grows past the far end by a margin that rises
    // with the pulse: 2500 m of fibre at 20 ns gives 2500 + 5.24 = 2505.24 m. The spacing below
    // depends on this final range.
    g.range_m = p.range_m > g.far_m ? p.range_m : g.far_m + 0.262 * p.pulse_ns;
    g.spacing_m = sample_spacing(p.pulse_ns, p.otdr_model, g.range_m);
    g.count = to_count(std::nearbyint(g.range_m / g.spacing_m));
    // Counts of 0, 1 and 2 all end as 2, so count - 1 below is at least 1.
    if (g.count < 3) g.count = 2;
    // The end sample is one before the rounded far position and lies in 0..count - 2, so at least
    // one sample always follows it. 100 m at 0.05 m per sample gives e = 2000 and end_index =
    // 1999.
    const std::uint64_t e = to_count(std::nearbyint(g.far_m / g.spacing_m));
    const std::uint64_t e_end = e == 0 ? 1 : std::min(e, g.count - 1);
    g.end_index = e_end - 1;
    // Light travels out and back, hence twice the index; 2.9364 is 2 * 1.4682, used when the index
    // is not above 1. A 20 ns pulse is then about 2.04 m long.
    const double d = ws.ior > 1.0 ? 2.0 * ws.ior : 2.9364;
    g.pulse_m = std::max(std::max(p.pulse_ns, 0.1) * LIGHT_M_PER_NS / d, 0.001);
    return g;
}

// The begin event, the planned events that land on the trace (with their shapes,
// in index order) and the end event, sorted by index and numbered from 1.
std::vector<TraceEvent> trace_events(const SynthParams& p, const Geometry& g, const Launch& launch,
                                     const FarEnd& far_end, double peak_width, std::vector<EventShape>& shapes) {
    // Sorted by position so that the shapes come out in index order, which the early break in
    // trace_samples relies on.
    std::vector<SynthEvent> planned = p.events;
    std::stable_sort(planned.begin(), planned.end(), [](const SynthEvent& a, const SynthEvent& b) {
        if (a.position_m != b.position_m) return a.position_m < b.position_m;
        return a.loss_db < b.loss_db;
    });
    std::vector<TraceEvent> events;
    TraceEvent begin;
    begin.kind = EventKind::Start;
    begin.sample_index = 0;
    begin.loss_db = launch.loss_db;
    begin.reflectance_db = launch.reflectance_db;
    begin.comment = "begin";
    events.push_back(begin);
    for (const SynthEvent& se : planned) {
        // Positions move with the length jitter: an event planned at 500 m of 1000 m lies at 501 m
        // when the fibre came out as 1002 m.
        const double scaled = std::nearbyint(se.position_m * g.fibre_m / g.planned_m / g.spacing_m);
        // An event planned beyond the fibre lands on the end sample.
        const std::uint64_t index = std::min(to_count(scaled), g.end_index);
        // Sample 0 belongs to the begin event, so a planned event that rounds to it is dropped.
        if (index == 0) continue;
        TraceEvent te;
        te.kind = se.reflection_db ? EventKind::Reflective : EventKind::Splice;
        te.sample_index = index;
        te.loss_db = se.loss_db;
        te.reflectance_db = se.reflection_db;
        events.push_back(te);
        // A reflection of -40 dB gives a peak of 20 * 0.6 = 12 dB, and -30 dB reaches the cap of
        // 18. The lower bound of 0.5 keeps a reflective event apart from a peak of 0, which means
        // no reflection.
        const double peak = se.reflection_db ? std::clamp((*se.reflection_db + 60.0) * 0.6, 0.5, 18.0) : 0.0;
        shapes.push_back({index, se.loss_db, peak, peak_width});
    }
    TraceEvent end;
    end.kind = EventKind::End;
    end.sample_index = g.end_index;
    end.loss_db = 0.0;
    end.reflectance_db = far_end.reflectance_db;
    end.comment = "end";
    events.push_back(end);
    sort_events_by_index(events);
    // Numbered after the sort, so that the numbers follow the final order.
    for (std::size_t i = 0; i < events.size(); ++i) events[i].number = static_cast<std::uint32_t>(i + 1);
    return events;
}

// The curve: backscatter slope with launch decay, event steps and peaks, the rise to
// the end peak, the fall to the noise floor and the optional ghost, one draw per sample.
std::vector<double> trace_samples(const SynthParams& p, const WavelengthSetup& ws, std::uint64_t pn,
                                  const Geometry& g, const ModelProfile& profile, const Launch& launch,
                                  const FarEnd& far_end, double peak_width, std::vector<EventShape> shapes) {
    const double v = g.spacing_m;
    const std::uint64_t n = g.count;
    const std::uint64_t end_index = g.end_index;
    // The lowest bit is forced on because a zero state would stay zero and give no noise
    // variation. The wavelength plays no part, so trace p starts the same noise sequence at each
    // wavelength.
    std::uint64_t state = (p.seed + (pn + 1) * GOLDEN_GAMMA) | 1;

    // Widths of the launch decay and of the fall at the far end.
    const double ld = std::clamp(profile.launch_decay_factor * g.pulse_m, 0.2, 500.0);
    // Length of the fall in samples, always 2 to 6: a fall of 1.02 m at 0.1 m per sample rounds to
    // 10 and is cut to 6.
    std::uint64_t fall = to_count(std::round(std::max(std::max(profile.end_fall_factor * g.pulse_m, 0.05) / v, 0.35)));
    if (fall < 3) fall = 2;
    if (fall > 6) fall = 6;
    // fs is the top of the end peak and fe the first sample on the noise floor, both held inside
    // the trace. Since end_index is at most n - 2, fs is always greater than it, and the rise
    // below never divides by zero.
    const std::uint64_t fs = std::min(end_index + 3, n - 1);
    const std::uint64_t fe = std::min(fs + fall, n - 1);

    // Noise amplitudes: shorter pulses and fewer averages are noisier.
    const double ck = std::clamp(std::sqrt(20.0 / std::max(p.pulse_ns, 1.0)), 0.35, 3.0);
    // 1000 repetitions, or none given, mean factor 1; 20000 would give about 0.22 and are held at
    // 0.25.
    const double q = p.repetitions
                         ? std::clamp(std::sqrt(1000.0 / std::max(static_cast<double>(*p.repetitions), 1.0)), 0.25, 4.0)
                         : 1.0;
    const double a = std::clamp(0.003 * ck * q, 0.0003, 0.04);
    const double af = std::clamp(profile.floor_noise_factor * ck * q, 0.03, 2.0);

    // The echo appears at twice the far distance: a far end at 600 m puts it at 1200 m. If that
    // lies behind the last sample, no ghost shows.
    const std::uint64_t ghost_index = p.ghost ? to_count(std::nearbyint(2.0 * g.far_m / v)) : 0;
    const double ghost_height = std::clamp(0.4 * launch.peak_db, 1.5, 6.0);
    const double ghost_width = 0.6 * peak_width;

    // A decay term stays exactly 0 once its exp() has underflowed (the exponent only
    // falls with i), and adding 0 changes nothing: skip it from then on.
    bool launch_faded = false;
    bool ghost_faded = false;
    std::vector<double> samples(static_cast<std::size_t>(n));
    // Whichever branch a sample takes, it draws exactly one random number, so switching the ghost
    // on leaves the noise of the other samples unchanged.
    for (std::uint64_t i = 0; i < n; ++i) {
        const double di = static_cast<double>(i);
        double launch_db = 0.0;
        // The launch peak builds up over the first samples: with 12 dB they get 0, 6 and 12, and
        // the decay starts from there.
        if (i == 1) {
            launch_db = 0.5 * launch.peak_db;
        } else if (i >= 2 && !launch_faded) {
            const double decay = std::exp(-static_cast<double>(i - 2) * v / ld);
            launch_faded = decay == 0.0;
            launch_db = launch.peak_db * decay;
        }
        double events_db = 0.0;
        // A loss applies from its event to the end of the trace, so losses add up, while the peak
        // on top of it dies away.
        for (EventShape& s : shapes) {
            if (s.index > i) break;  // shapes are in index order
            if (s.peak_db > 0.0) {
                const double decay = std::exp(-static_cast<double>(i - s.index) / s.width);
                events_db += -s.loss_db + s.peak_db * decay;
                // Changes this function's own copy of the shapes, which is why they are passed by
                // value.
                if (decay == 0.0) s.peak_db = 0.0;  // the same sum from here on
            } else {
                events_db += -s.loss_db;
            }
        }
        // With the default connector, 0.18 dB/km and no events, the level 1000 m out is 21.5 -
        // 0.25 - 0.18 = 21.07 dB once the launch peak has died away.
        const double level =
            BASE_LEVEL_DB - launch.loss_db - ws.attenuation_db_km * di * v / 1000.0 + launch_db + events_db;
        double value;
        if (i <= end_index) {
            // The order of the tests matters near the end of the trace: where fs and fe are both
            // the last sample, that sample goes to the floor and not to the top of the peak.
            value = level + next_uniform(state, -a, a);
        } else if (i >= fe) {
            // The floor hangs below the continued backscatter line, so it keeps the slope and the
            // event losses.
            value = level - profile.floor_drop_db + next_uniform(state, -af, af);
            if (p.ghost && i >= ghost_index && !ghost_faded) {
                const double decay = std::exp(-static_cast<double>(i - ghost_index) / ghost_width);
                ghost_faded = decay == 0.0;
                value += ghost_height * decay;
            }
        } else if (i <= fs) {
            // A straight rise: a peak of 11 dB over three samples adds about 3.67, 7.33 and 11 dB.
            value = level + far_end.peak_db * static_cast<double>(i - end_index) /
                                static_cast<double>(fs - end_index) +
                    next_uniform(state, -a, a);
        } else {
            const double span = std::max(static_cast<double>(fe - fs), 1.0);
            // A straight fall from the peak to the floor: with a peak of 11, a drop of 12 and a
            // span of 2, the middle sample is at 11 - 0.5 * 23 = -0.5 dB against the level.
            value = level + far_end.peak_db -
                    std::min(1.0, static_cast<double>(i - fs) / span) * (profile.floor_drop_db + far_end.peak_db) +
                    next_uniform(state, -a, a);
        }
        samples[static_cast<std::size_t>(i)] = std::nearbyint(value * 1000.0) / 1000.0;
    }
    return samples;
}

// Range, spacing and count come from the geometry and not from the request, because the range may
// have been stretched and the header has to describe the samples as they are.
TraceHeader trace_header(const SynthParams& p, const WavelengthSetup& ws, std::uint32_t trace_no,
                         const Geometry& g, const DateTimeText& when) {
    TraceHeader h;
    h.tune_db = p.tune_db;
    h.orl_db = p.orl_db;
    h.scan_time_s = p.scan_time_s;
    h.date = when.date;
    h.time = when.time;
    h.fiber_id = trace_fiber_id(p.fiber_id, p.number, p.renumber_from, trace_no, ws.w);
    h.cable_id = p.cable_id;
    h.supplier = p.supplier;
    h.otdr_model = p.otdr_model;
    h.otdr_serial = p.otdr_serial;
    h.module = p.module;
    h.module_serial = p.module_serial;
    h.software = p.software;
    h.other = p.comment;
    h.fiber_type = p.fiber_type;
    h.connector_begin = p.connector_begin;
    h.connector_end = p.connector_end;
    h.repetitions = p.repetitions;
    h.pulse_width_ns = p.pulse_ns;
    h.sample_spacing_m = g.spacing_m;
    h.number_of_data_pts = g.count;
    h.index_of_refraction = ws.ior;
    h.backscatter_coeff_db = p.backscatter_db;
    h.acquisition_range_m = g.range_m;
    h.attenuation_db_km = ws.attenuation_db_km;
    h.job_info = p.job_info;
    h.wavelength_nm = ws.w;
    // Counts the traces of one wavelength, not of the whole batch.
    h.number_of_traces = p.number;
    h.ghost = p.ghost;
    return h;
}

Trace synthesize_one(const SynthParams& p, const WavelengthSetup& ws, std::uint32_t trace_no,
                     const DateTimeText& when) {
    const Geometry g = trace_geometry(p, ws, trace_no);
    const ModelProfile profile = model_profile(p.otdr_model);
    const Launch launch = launch_connector(p);
    const FarEnd far_end = far_end_connector(p);
    // Decay width of reflective peaks in samples, shared by planned events and, scaled, by the
    // ghost. The lower bound of 0.35 keeps it usable as a divisor.
    const double peak_width =
        std::max(std::max(profile.reflection_width_factor * g.pulse_m, 0.05) / g.spacing_m, 0.35);
    std::vector<EventShape> shapes;
    // Fills `shapes`, which the next call takes over.
    std::vector<TraceEvent> events = trace_events(p, g, launch, far_end, peak_width, shapes);
    std::vector<double> samples =
        trace_samples(p, ws, trace_no, g, profile, launch, far_end, peak_width, std::move(shapes));
    Trace trace(trace_header(p, ws, trace_no, g, when), Samples(std::move(samples)), std::move(events));
    trace.format = "sor";
    trace.path = trace_path(ws.file_template, p.number, p.renumber_from, trace_no);
    return trace;
}

}  // namespace

// A linear search that keeps `seen` in order of first appearance: 1550, 1310, 1550 give true,
// true, false.
bool keep_first_occurrence(std::vector<std::int32_t>& seen, std::int32_t value) {
    if (std::find(seen.begin(), seen.end(), value) != seen.end()) return false;
    seen.push_back(value);
    return true;
}

// `pos` is left just past the entry returned, so repeated calls walk the list. From {0, 1310, -5,
// 1550} it gives 1310 (pos 2), 1550 (pos 4), then nothing.
std::optional<std::int32_t> next_positive(const std::vector<std::int32_t>& list, std::size_t& pos) {
    while (pos < list.size()) {
        const std::int32_t w = list[pos++];
        if (w > 0) return w;
    }
    return std::nullopt;
}

std::vector<Trace> synthesize(SynthParams params) {
    // Must come first: the helpers divide and clamp without checking their inputs again. `params`
    // is a copy, so the caller's values stay as they were.
    normalize_synth_params(params);
    const SynthParams& p = params;

    std::vector<std::int32_t> ws;
    std::size_t pos = 0;
    while (const auto w = next_positive(p.wavelengths, pos)) ws.push_back(*w);
    // A name carries the wavelength of its trace whenever one was chosen; without
    // any, the default wavelength's traces keep the template's name.
    const bool chosen = !ws.empty();
    if (ws.empty()) ws.push_back(p.default_wavelength);

    std::vector<Trace> out;
    out.reserve(ws.size() * p.number);
    // k runs on across wavelengths while trace_no starts again at 0, so the second wavelength's
    // traces are dated after the first's but share their fibre numbers.
    std::uint64_t k = 0;
    std::uint64_t offset_s = 0;
    for (std::int32_t w : ws) {
        WavelengthSetup setup;
        setup.w = w;
        const std::string key = std::to_string(w);
        // The tables are keyed by decimal text such as "1550". A missing or non-finite entry falls
        // back to the general value; the index must also be above 0.
        const auto a_it = p.attenuation_by_wl.find(key);
        setup.attenuation_db_km =
            a_it != p.attenuation_by_wl.end() && std::isfinite(a_it->second) ? a_it->second : p.attenuation_db_km;
        const auto n_it = p.ior_by_wl.find(key);
        setup.ior = n_it != p.ior_by_wl.end() && std::isfinite(n_it->second) && n_it->second > 0.0
                        ? n_it->second
                        : p.ior;
        setup.file_template =
            chosen ? template_for_wavelength(p.file_template, p.default_wavelength, w) : p.file_template;
        for (std::uint32_t trace_no = 0; trace_no < p.number; ++trace_no, ++k) {
            DateTimeText when{p.date, p.time};
            if (k > 0) {
                const std::uint64_t step = timestamp_step(p.interval_min_s, p.interval_max_s, p.seed, k);
                // Steps add up from the first trace's time, so steps of 20 s and 35 s give offsets
                // 20 and 55. The sum stops at the largest value, as wrapping would send later
                // traces back in time.
                offset_s = offset_s > std::numeric_limits<std::uint64_t>::max() - step
                               ? std::numeric_limits<std::uint64_t>::max()
                               : offset_s + step;
                when = advance_date_time(p.date, p.time, offset_s);
            }
            out.push_back(synthesize_one(p, setup, trace_no, when));
        }
    }
    return out;
}

}  // namespace rv
