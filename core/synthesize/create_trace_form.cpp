/*
 * Prepares a new Create-trace form and reads the ticked wavelengths back out of one. Values not
 * set here come from the form's own member initializers, so a changed default belongs there. The
 * wavelength walk keeps its state in the caller's position.
 */
#include "core/synthesize/create_trace_form.h"

#include <fmt/format.h>

#include "core/datetime/calendar.h"

namespace rv {

CreateTraceForm create_trace_defaults(const std::optional<OtdrIdentity>& first_device,
                                      const Trace* selected_trace, std::int64_t now_unix_s) {
    CreateTraceForm form;
    const UtcDateTime now = utc_from_unix_seconds(now_unix_s);
    form.date = fmt::format("{:02}/{:02}/{:04}", now.date.day, now.date.month, now.date.year);
    form.time = fmt::format("{:02}:{:02}:{:02}", now.hour, now.minute, now.second);
    // The sources are not mixed: a configured device wins even when some of its texts are empty,
    // and the trace is then ignored.
    if (first_device) {
        form.otdr_model = first_device->name;
        form.otdr_serial = first_device->serial;
        form.module = first_device->module;
        form.module_serial = first_device->module_serial;
        form.software = first_device->software;
        form.supplier.clear();
    } else if (selected_trace) {
        const TraceHeader& h = selected_trace->header;
        form.otdr_model = h.otdr_model;
        form.otdr_serial = h.otdr_serial;
        form.module = h.module;
        form.module_serial = h.module_serial;
        form.software = h.software;
        form.supplier = h.supplier;
    } else {
        form.otdr_model = "AQ1000";
    }
    form.open = false;
    return form;
}

std::optional<std::uint32_t> next_checked_wavelength(const std::vector<WavelengthRow>& rows,
                                                     std::size_t& pos) {
    while (pos < rows.size()) {
        // The position moves on before the tick is tested, so the next call resumes after the row
        // returned. With only 1550 ticked in the default rows, the first call leaves it at 2, the
        // second at 4.
        const WavelengthRow& row = rows[pos++];
        if (row.ticked) return row.nm;
    }
    return std::nullopt;
}

std::vector<std::uint32_t> checked_wavelengths(const CreateTraceForm& form) {
    std::vector<std::uint32_t> out;
    std::size_t pos = 0;
    while (const auto w = next_checked_wavelength(form.wavelengths, pos)) out.push_back(*w);
    return out;
}

}  // namespace rv
