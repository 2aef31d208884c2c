/*
 * Checks a form field by field and collects a sentence for each problem instead of stopping at the
 * first. The general checks come first and the planned events last, through the function that can
 * also be called alone for the event list. The form is not changed, and the pulse check asks the
 * same model tables that supply the offered widths.
 */
#include "core/synthesize/create_trace_validation.h"

#include <cmath>

#include <fmt/format.h>

#include "core/datetime/datetime.h"
#include "core/synthesize/model_profile.h"
#include "core/synthesize/synth_text.h"

namespace rv {

namespace {

// Comparisons are written so that a value that is not a number fails the test.
bool within(double x, double lo, double hi) { return std::isfinite(x) && x >= lo && x <= hi; }

}  // namespace

std::vector<std::string> validate_create_trace_events(const CreateTraceForm& form) {
    std::vector<std::string> out;
    std::size_t n = 0;
    for (const SynthEvent& e : form.events) {
        // Raised before the tests, so the messages number events from 1, and events without
        // problems count too.
        ++n;
        // Both ends are excluded: an event may not sit at the launch or at the fibre end.
        if (!(std::isfinite(e.position_m) && e.position_m > 0.0 && e.position_m < form.length_m))
            out.push_back(fmt::format("Event {}: position must be between 0 and Fiber length.", n));
        if (!within(e.loss_db, 0.0, 30.0))
            out.push_back(fmt::format("Event {}: loss must be between 0 and 30 dB.", n));
        if (e.reflection_db && !within(*e.reflection_db, -100.0, 20.0))
            out.push_back(fmt::format("Event {}: reflection must be between -100 and 20 dB.", n));
    }
    return out;
}

std::vector<std::string> validate_create_trace(const CreateTraceForm& form) {
    std::vector<std::string> out;
    if (!parse_date(form.date)) out.emplace_back("Date must be a valid dd/mm/yyyy date.");
    if (!parse_time(form.time)) out.emplace_back("Time must be a valid hh:mm:ss time.");
    std::size_t pos = 0;
    // One step from row 0 is enough to learn whether any row is ticked.
    if (!next_checked_wavelength(form.wavelengths, pos)) out.emplace_back("Select at least one wavelength.");
    if (trim_white_space(form.file_template).empty()) out.emplace_back("File name template is required.");
    if (form.number == 0) out.emplace_back("Number must be at least 1.");
    // The negated form also refuses a value that is not a number, which a plain "less than" test
    // would let through.
    if (!(form.range_m >= 50.0)) out.emplace_back("Range must be at least 50 m.");
    if (!(form.pulse_ns >= 1.0)) out.emplace_back("Pulse width must be at least 1 ns.");
    if (!(form.length_m > 0.0)) out.emplace_back("Fiber length must be greater than 0 m.");

    // A buffer that is switched off, negative or not a number counts as 0 here.
    const double buffer = form.buffer_enabled && form.buffer_m >= 0.0 ? form.buffer_m : 0.0;
    // At most one of these two messages appears. With a 1000 m fibre and a 1000 m buffer, a 2000 m
    // range is refused because it must be strictly larger than the sum.
    if (form.range_m < form.length_m)
        out.emplace_back("Fiber length cannot exceed Range.");
    else if (form.range_m <= form.length_m + buffer)
        out.emplace_back("Fiber length + buffer must be smaller than Range.");

    if (!pulse_width_offered(form.pulse_ns, form.range_m, form.otdr_model))
        out.emplace_back("Pulse width is not available for the selected Range and OTDR model.");
    if (form.begin_connector == BeginConnector::Tune && !within(form.tune_loss_db, 0.0, 10.0))
        out.emplace_back("Tune loss must be between 0 and 10 dB.");

    // Flags gather the result over all wavelengths, so several bad entries still give one message
    // per table. A wavelength missing from a table is skipped.
    bool attenuation_bad = false;
    bool ior_bad = false;
    for (std::uint32_t w : FORM_WAVELENGTHS) {
        if (const auto it = form.attenuation_by_wl.find(w); it != form.attenuation_by_wl.end())
            attenuation_bad = attenuation_bad || !within(it->second, 0.0, 10.0);
        if (const auto it = form.ior_by_wl.find(w); it != form.ior_by_wl.end())
            ior_bad = ior_bad || !(std::isfinite(it->second) && it->second > 1.0 && it->second < 2.0);
    }
    if (attenuation_bad) out.emplace_back("Attenuation must be between 0 and 10 dB/km.");
    if (ior_bad) out.emplace_back("Refractive index must be between 1.0 and 2.0.");

    for (std::string& m : validate_create_trace_events(form)) out.push_back(std::move(m));
    return out;
}

}  // namespace rv
