/*
 * Turns the Create-trace form into the parameters of a synthesis call and repairs whatever in them
 * cannot be used. A start first validates the form, then collects the ticked wavelengths, and
 * converts only when both steps pass. The conversion floors a few numbers and maps choices to
 * texts; the full repair is a separate pass that synthesize() runs on its own copy, so parameters
 * filled in by other callers meet the same limits. That pass depends on its order, because later
 * values are checked against range, model and length already repaired.
 */
#include "core/synthesize/synth_params.h"
#include "core/text/text.h"

#include <algorithm>
#include <cmath>

#include "core/datetime/datetime.h"
#include "core/synthesize/create_trace_validation.h"
#include "core/synthesize/model_profile.h"
#include "core/synthesize/synth_text.h"
#include "core/synthesize/synthesize.h"

namespace rv {

namespace {

// max(x, floor) that also turns a value that is not a number into the floor.
double at_least(double x, double floor) { return x >= floor ? x : floor; }

// isfinite also rejects infinity, which a plain comparison with 0 would let through.
bool positive(double x) { return std::isfinite(x) && x > 0.0; }
bool non_negative(double x) { return std::isfinite(x) && x >= 0.0; }

// Zero is kept as a lossless fibre. Too large a value is capped, but a negative or non-finite one
// gets the default: 12 gives 10, -1 gives 0.18.
double normal_attenuation(double a) {
    if (!non_negative(a)) return 0.18;
    return a > 10.0 ? 10.0 : a;
}

// Both bounds are exclusive and nothing is clamped to them: 2.0 gives 1.4682, not a value just
// below 2.
double normal_ior(double n) { return std::isfinite(n) && n > 1.0 && n < 2.0 ? n : 1.4682; }

}  // namespace

// Copies the optional numbers only when their form switch is set, so an empty optional means "not
// given" and reaches the trace header that way.
SynthParams synth_params_from_form(const CreateTraceForm& form,
                                   const std::vector<std::uint32_t>& ticked_wavelengths) {
    SynthParams p;
    if (form.set_orl) p.orl_db = form.orl_db;
    if (form.set_scan_time) p.scan_time_s = form.scan_time_s;
    if (form.begin_connector == BeginConnector::Tune) p.tune_db = form.tune_loss_db;
    p.events = form.events;
    p.fiber_type = form.multimode ? "multi" : "single";
    p.date = form.date;
    p.time = form.time;
    p.fiber_id = form.fiber_id;
    p.cable_id = form.cable_id;
    p.supplier = form.supplier;
    p.otdr_model = form.otdr_model;
    p.otdr_serial = form.otdr_serial;
    p.module = form.module;
    p.module_serial = form.module_serial;
    p.software = form.software;
    p.comment = form.comment;
    p.file_template = form.file_template;
    switch (form.begin_connector) {
        case BeginConnector::Tune: p.connector_begin = "tune"; break;
        case BeginConnector::Apc: p.connector_begin = "apc"; break;
        default: p.connector_begin = "upc"; break;
    }
    p.connector_end = form.fiber_break ? "fiber_break" : "pc";
    // Wavelengths past the signed range wrap negative and are dropped by the normalisation.
    for (std::uint32_t w : ticked_wavelengths) p.wavelengths.push_back(static_cast<std::int32_t>(w));
    // Zero repetitions become 1, while an unset switch leaves the field empty, which the noise
    // calculation treats differently from any count.
    if (form.set_repetitions) p.repetitions = form.repetitions < 1 ? 1u : form.repetitions;
    p.pulse_ns = at_least(form.pulse_ns, 1.0);
    p.range_m = at_least(form.range_m, 10.0);
    p.length_m = at_least(form.length_m, 0.1);

    p.attenuation_db_km = 0.18;
    p.ior = 1.4682;
    // The first ticked wavelength supplies the general attenuation and index, which serve
    // wavelengths without an entry of their own, and it becomes the default wavelength.
    if (!ticked_wavelengths.empty()) {
        const std::uint32_t first = ticked_wavelengths.front();
        if (const auto it = form.attenuation_by_wl.find(first); it != form.attenuation_by_wl.end())
            p.attenuation_db_km = it->second;
        if (const auto it = form.ior_by_wl.find(first); it != form.ior_by_wl.end()) p.ior = it->second;
        p.default_wavelength = static_cast<std::int32_t>(first);
    }
    p.backscatter_db = -81.9;
    // A disabled buffer counts as zero length even if the form still holds a number for it.
    p.buffer_m = form.buffer_enabled ? at_least(form.buffer_m, 0.0) : 0.0;
    p.seed = SYNTH_SEED;

    const std::pair<const char*, const std::string*> jobs[] = {
        {"Begin", &form.job_begin},          {"End", &form.job_end},
        {"Operator", &form.job_operator},    {"Cable Code", &form.job_cable_code},
        {"Job Name", &form.job_name},        {"Customer", &form.job_customer},
    };
    for (const auto& [key, text] : jobs) {
        // A job text of nothing but white space gets no entry at all, rather than an empty one.
        const std::string_view trimmed = trim_white_space(*text);
        if (!trimmed.empty()) p.job_info[key] = std::string(trimmed);
    }
    // Every form wavelength with a value is stored, ticked or not. The keys are plain decimal
    // texts such as "1550", because synthesize() looks them up with std::to_string.
    for (std::uint32_t w : FORM_WAVELENGTHS) {
        if (const auto it = form.attenuation_by_wl.find(w); it != form.attenuation_by_wl.end())
            p.attenuation_by_wl[std::to_string(w)] = it->second;
        if (const auto it = form.ior_by_wl.find(w); it != form.ior_by_wl.end())
            p.ior_by_wl[std::to_string(w)] = it->second;
    }
    switch (form.scan_interval) {
        case ScanInterval::Every30: p.interval_min_s = 30; p.interval_max_s = 30; break;
        case ScanInterval::Every60: p.interval_min_s = 60; p.interval_max_s = 60; break;
        case ScanInterval::UpTo120: p.interval_min_s = 0; p.interval_max_s = 120; break;
        default: p.interval_min_s = 0; p.interval_max_s = 60; break;
    }
    p.number = form.number < 1 ? 1u : form.number;
    p.renumber_from = form.renumber_from;
    p.ghost = form.ghost;
    return p;
}

// Keep the order of the steps: model and range come before the pulse width, range before length,
// and length before the events.
void normalize_synth_params(SynthParams& p) {
    p.otdr_model = std::string(trim_white_space(p.otdr_model));

    if (!positive(p.range_m)) p.range_m = 2000.0;
    p.range_m = std::clamp(p.range_m, 10.0, 640000.0);

    if (!positive(p.pulse_ns)) p.pulse_ns = 20.0;
    // Whether a pulse width is offered depends on range and model, so both must have their final
    // values here.
    if (!pulse_width_offered(p.pulse_ns, p.range_m, p.otdr_model))
        p.pulse_ns = default_pulse_width(p.range_m, p.otdr_model);

    // The default length is 100 m, or the whole range if that is shorter: a 50 m range gives 50 m.
    if (!positive(p.length_m)) p.length_m = p.range_m < 100.0 ? p.range_m : 100.0;
    if (p.length_m > p.range_m) p.length_m = p.range_m;

    if (!non_negative(p.buffer_m)) p.buffer_m = 0.0;
    // Larger than the dialog allows; a buffer past any double's reach would make
    // the attenuation slope overflow.
    if (p.buffer_m > MAX_SYNTH_BUFFER_M) p.buffer_m = MAX_SYNTH_BUFFER_M;

    p.attenuation_db_km = normal_attenuation(p.attenuation_db_km);
    p.ior = normal_ior(p.ior);
    if (!std::isfinite(p.backscatter_db)) p.backscatter_db = -81.9;

    const std::string begin = ascii_lower(trim_white_space(p.connector_begin));
    p.connector_begin = (begin == "apc" || begin == "tune") ? begin : "upc";
    if (p.connector_begin == "tune") {
        // A tunable connector must have a loss, so a missing or non-finite one becomes 0.5 dB.
        // With the other connectors the value stays optional and a finite one is kept unclamped.
        p.tune_db = p.tune_db && std::isfinite(*p.tune_db) ? std::clamp(*p.tune_db, 0.0, 10.0) : 0.5;
    } else if (p.tune_db && !std::isfinite(*p.tune_db)) {
        p.tune_db.reset();
    }
    const std::string end = ascii_lower(trim_white_space(p.connector_end));
    // An unknown end text falls back to a fibre break, whereas an unknown begin text falls back to
    // "upc".
    p.connector_end = (end == "pc" || end == "apc" || end == "fiber_break" || end == "upc") ? end : "fiber_break";

    if (!non_negative(p.interval_min_s)) p.interval_min_s = 0.0;
    if (!non_negative(p.interval_max_s)) p.interval_max_s = 60.0;
    // The minimum wins over a smaller maximum: 90 with an unusable maximum gives first 60, then
    // 90, a fixed step.
    if (p.interval_max_s < p.interval_min_s) p.interval_max_s = p.interval_min_s;

    if (p.default_wavelength <= 0) p.default_wavelength = 1550;

    // An empty list stays empty, which later means that no wavelength was chosen. A list with
    // entries but no positive one receives the default and so counts as chosen. Example: {1550,
    // -1, 1310, 1550} becomes {1550, 1310}, keeping the order of first appearance.
    if (!p.wavelengths.empty()) {
        std::vector<std::int32_t> kept;
        std::size_t pos = 0;
        while (const auto w = next_positive(p.wavelengths, pos)) kept.push_back(*w);
        if (kept.empty()) kept.push_back(p.default_wavelength);
        std::vector<std::int32_t> seen;
        p.wavelengths.clear();
        for (std::int32_t w : kept) {
            if (keep_first_occurrence(seen, w)) p.wavelengths.push_back(w);
        }
    }

    if (!parse_date(p.date)) p.date = "01/01/2025";
    if (!parse_time(p.time)) p.time = "00:00:00";

    for (auto& [key, a] : p.attenuation_by_wl) a = normal_attenuation(a);
    for (auto& [key, n] : p.ior_by_wl) n = normal_ior(n);

    std::vector<SynthEvent> events;
    for (const SynthEvent& e : p.events) {
        // An event without a usable place is dropped, while a bad loss or reflection is only
        // repaired. Both ends are excluded: with a length of 100 m an event at 0 or 100 m goes. A
        // NaN position fails the test too.
        if (!(std::isfinite(e.position_m) && e.position_m > 0.0 && e.position_m < p.length_m)) continue;
        SynthEvent kept = e;
        kept.loss_db = std::isfinite(e.loss_db) ? std::clamp(e.loss_db, 0.0, 30.0) : 0.0;
        if (e.reflection_db && std::isfinite(*e.reflection_db))
            kept.reflection_db = std::clamp(*e.reflection_db, -100.0, 20.0);
        else
            kept.reflection_db.reset();
        // A reflection reset above makes this a non-reflective event, not a reflective one with a
        // default height.
        events.push_back(kept);
    }
    p.events = std::move(events);

    if (p.number == 0) p.number = 1;
    // The dialog's own bound; keeps a stray count from exhausting memory.
    if (p.number > MAX_SYNTH_NUMBER) p.number = MAX_SYNTH_NUMBER;
}

// On failure the same text goes into the form and into the result. On success the parameters are
// converted but not yet normalised.
Result<SynthParams> start_create_trace(CreateTraceForm& form) {
    const std::vector<std::string> messages = validate_create_trace(form);
    if (!messages.empty()) {
        std::string joined;
        for (const std::string& m : messages) {
            if (!joined.empty()) joined += ' ';
            joined += m;
        }
        form.error = joined;
        return fail(joined);
    }
    const std::vector<std::uint32_t> ticked = checked_wavelengths(form);
    if (ticked.empty()) {
        form.error = "Select at least one wavelength.";
        return fail(form.error);
    }
    return synth_params_from_form(form, ticked);
}

}  // namespace rv
