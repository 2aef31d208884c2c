#pragma once
// What the report writers share: the axis ranges and ticks of the trace chart
// and the small texts made from trace fields. None of them reads a setting.
#include <string>
#include <string_view>
#include <vector>

#include "core/model/trace.h"

namespace rv {

// Axis ranges of one trace chart; distances count from where the fibre starts,
// and the axis starts at the first sample's (0 km for traces made here).
struct ChartAxes {
    double x_max_km = 0.001;  // x_min_km + the range, at least 0.001 km past it
    double y_lo = 0.0;   // a multiple of y_step
    double y_hi = 10.0;  // a multiple of y_step, above y_lo
    double x_step = 0.0002;
    double y_step = 5.0;
    double x_min_km = 0.0;
};

// Axes from the first sample's distance (0 when it is not a number), the acquisition
// range (else the sample extent) and the finite samples.
ChartAxes chart_axes(const Trace& trace);

// Where a distance in km lies across the axis: 0 at x_min_km, 1 at x_max_km.
double chart_x_fraction(const ChartAxes& axes, double km);

// 1, 2, 5 or 10 times a power of ten, at least the value; 1 for a value that is
// not a positive finite number.
double nice_step(double value);

// ceil(lo / step) × step, then repeated additions of step while <= hi (with a
// tiny tolerance), at most 200 values; empty for non-finite bounds, step <= 0 or lo > hi.
std::vector<double> axis_ticks(double lo, double hi, double step);

// The chart's distance tick label: whole numbers without decimals, else format_number.
std::string distance_tick_label(double km);

// The acquisition date and time texts a report shows: the header's as stored; when
// the date is empty (after trimming) and the timestamp is not 0, the timestamp's UTC
// date "dd/mm/yyyy" and time "hh:mm:ss" instead, as the program writes its own.
struct TraceDateTime {
    std::string date;
    std::string time;
};
TraceDateTime trace_date_time(const Trace& trace);

// The texts of trace_date_time: date mm/dd/yyyy and 12-hour time when they parse,
// else the trimmed texts; either alone when the other is empty.
std::string report_date_time(const Trace& trace);

// "Multimode" for types containing "multi" (any case) or equal to "651", else "Singlemode".
std::string fiber_type_label(std::string_view fiber_type);

// The file name of the trace's path, or "trace" when it has none.
std::string report_name(const Trace& trace);

// "Begin", "Loss", "Reflection", "End", "Loss".
std::string event_kind_label(EventKind kind);

// The job-information value under the exact key, trimmed; empty when absent.
std::string job_info_value(const Trace& trace, const std::string& key);

// The first n characters, followed by "…" when the text was longer.
std::string truncate_report_text(std::string_view text, std::size_t n);

// The shortest decimal text that reads back as the same double, never in
// exponent form (10 -> "10", 12.5 -> "12.5", 1e-7 -> "0.0000001"); "nan", "inf", "-inf".
std::string plain_decimal(double value);

}  // namespace rv
