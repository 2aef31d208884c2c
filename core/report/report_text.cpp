/*
 * Prepares the numbers and texts that reports print: axis ranges and ticks, dates, labels and
 * shortened strings. The functions keep no state and replace odd input with a usable value instead
 * of failing. For a chart, chart_axes picks ranges and steps through nice_step, axis_ticks lists
 * the positions and chart_x_fraction places a distance between the ends.
 */
#include "core/report/report_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "core/datetime/calendar.h"
#include "core/datetime/datetime.h"
#include "core/edit/trace_ops.h"
#include "core/measure/measure.h"
#include "core/report/text_codec.h"
#include "core/text/path_text.h"

namespace rv {

// Rounds up to 1, 2, 5 or 10 times a power of ten: 0.3 gives 0.5 and 7.5 gives 10. Zero, negative
// and non-finite input counts as 1, so callers can divide by the result.
double nice_step(double value) {
    const double v = (std::isfinite(value) && value > 0.0) ? value : 1.0;
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    const double r = v / p;
    double m = 10.0;
    if (r <= 1.0) m = 1.0;
    else if (r <= 2.0) m = 2.0;
    else if (r <= 5.0) m = 5.0;
    return p * m;
}

// Lists the multiples of step from lo to hi: 0.5 to 6 in steps of 2 gives 2, 4 and 6. Bad ranges,
// and a step that is NaN or not positive, give an empty list.
std::vector<double> axis_ticks(double lo, double hi, double step) {
    std::vector<double> ticks;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(step > 0.0) || lo > hi) return ticks;
    // Repeated adding gathers rounding errors; this small margin keeps a last tick that lands just
    // above hi. The cap of 200 in the loop also stops it when step is too small to change v.
    const double limit = hi + step * 0.000001;
    double v = std::ceil(lo / step) * step;
    while (v <= limit && ticks.size() < 200) {
        ticks.push_back(v);
        v += step;
    }
    return ticks;
}

ChartAxes chart_axes(const Trace& trace) {
    ChartAxes a;
    const auto& h = trace.header;
    // When the header has no positive range, the length covered by the samples stands in for it.
    const double range = h.acquisition_range_m > 0.0
                             ? h.acquisition_range_m
                             : static_cast<double>(trace.samples.size()) * h.sample_spacing_m;
    const double km = range / 1000.0;
    const double first_km = sample_distance_m(trace, 0) / 1000.0;
    a.x_min_km = std::isfinite(first_km) ? first_km : 0.0;
    a.x_max_km = a.x_min_km + ((km >= 0.001) ? km : 0.001);  // also catches NaN
    double lo = 0.0;
    double hi = 10.0;
    bool any = false;
    for (const double v : trace.samples) {
        if (!std::isfinite(v)) continue;
        if (!any) {
            lo = hi = v;
            any = true;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // Aims at about four steps and then widens both ends to whole steps: levels from 3.2 to 31
    // give 27.8 * 0.25 = 6.95, a step of 10 and an axis from 0 to 40.
    a.y_step = nice_step(std::max(hi - lo, 1.0) * 0.25);
    a.y_lo = std::floor(lo / a.y_step) * a.y_step;
    a.y_hi = std::ceil(hi / a.y_step) * a.y_step;
    // Equal levels that lie on a step would leave no height: with all samples at 5 the step is
    // 0.5, and the axis becomes 5 to 5.5.
    if (!(a.y_hi > a.y_lo)) a.y_hi = a.y_lo + a.y_step;
    a.x_step = nice_step((a.x_max_km - a.x_min_km) / 5.0);
    return a;
}

// 0 is the left end and 1 the right. Distances off the axis give values outside that range, as
// nothing is clamped here.
double chart_x_fraction(const ChartAxes& axes, double km) {
    return (km - axes.x_min_km) / (axes.x_max_km - axes.x_min_km);
}

std::string distance_tick_label(double km) {
    const double r = std::round(km);
    // Values within a millionth of a whole number print without decimals, so 4.9999999 becomes
    // "5". The test for zero turns a negative zero into "0".
    if (std::fabs(km - r) < 1e-6) return fmt::format("{:.0f}", r == 0.0 ? 0.0 : r);
    return format_number(km);
}

// The date alone decides: if it is blank and a stamp exists, both parts come from the stamp in
// UTC, even when a time is stored. A stamp of 86400 gives 02/01/1970, day first, and 00:00:00.
TraceDateTime trace_date_time(const Trace& trace) {
    const TraceHeader& h = trace.header;
    // Instruments give the time of the measurement as a stamp only.
    if (!trim_white_space(h.date).empty() || h.timestamp == 0) return {h.date, h.time};
    const UtcDateTime u = utc_from_unix_seconds(h.timestamp);
    return {fmt::format("{:02}/{:02}/{:04}", u.date.day, u.date.month, u.date.year),
            fmt::format("{:02}:{:02}:{:02}", u.hour, u.minute, u.second)};
}

// Writes the month first and a 12-hour clock. A part that cannot be parsed is kept as its trimmed
// text, and a blank part is left out along with the space.
std::string report_date_time(const Trace& trace) {
    const TraceDateTime stored = trace_date_time(trace);
    std::string date = std::string(trim_white_space(stored.date));
    std::string time = std::string(trim_white_space(stored.time));
    if (const auto d = parse_date(date)) date = fmt::format("{:02}/{:02}/{:04}", d->month, d->day, d->year);
    if (const auto t = parse_time(time)) {
        // Hours 0 and 12 both show as 12, told apart by AM and PM; 13 shows as 01 PM.
        const std::int64_t h12 = t->hour % 12 == 0 ? 12 : t->hour % 12;
        time = fmt::format("{:02}:{:02}:{:02} {}", h12, t->minute, t->second, t->hour < 12 ? "AM" : "PM");
    }
    if (time.empty()) return date;
    if (date.empty()) return time;
    return date + " " + time;
}

// "multi" may stand anywhere in any case, but "651" must be the whole text. Everything else,
// including an empty type, is Singlemode.
std::string fiber_type_label(std::string_view fiber_type) {
    const std::string lower = ascii_lower(fiber_type);
    if (lower.find("multi") != std::string::npos || lower == "651") return "Multimode";
    return "Singlemode";
}

std::string report_name(const Trace& trace) {
    std::string name = file_name_of(trace.path);
    return name.empty() ? "trace" : name;
}

std::string event_kind_label(EventKind kind) {
    switch (kind) {
    case EventKind::Start: return "Begin";
    case EventKind::Splice: return "Loss";
    case EventKind::Reflective: return "Reflection";
    case EventKind::End: return "End";
    case EventKind::Other: return "Loss";
    }
    // Reached when kind holds a value outside the listed ones.
    return "Loss";
}

// Looks the key up without adding it; a missing key and a blank value both give an empty string.
std::string job_info_value(const Trace& trace, const std::string& key) {
    const auto it = trace.header.job_info.find(key);
    return it == trace.header.job_info.end() ? std::string() : std::string(trim_white_space(it->second));
}

// Counts characters, not bytes, so a multi-byte character is not split. The mark comes on top of
// n: "abcde" cut to 3 is "abc…".
std::string truncate_report_text(std::string_view text, std::size_t n) {
    const auto chars = decode_utf8(text);
    if (chars.size() <= n) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < n; ++i) append_utf8(out, chars[i]);
    out += "\xE2\x80\xA6";  // …
    return out;
}

std::string plain_decimal(double value) {
    if (!std::isfinite(value)) return fmt::format("{}", value);
    // Shortest round-trip digits in fixed notation; 400 bytes hold any double.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the end comes from res.ptr. 10.0 gives "10" and 1e-7
    // gives "0.0000001".
    return std::string(buf, res.ptr);
}

}  // namespace rv
