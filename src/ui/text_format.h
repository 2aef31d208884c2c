#pragma once
// Small text functions shared by the panels and dialogs: trimmed numbers, range
// and pulse labels, device labels, ellipsis truncation and event-kind keys.
// Pure functions: no toolkit, no state.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/model/trace.h"
#include "core/settings/settings.h"

namespace rv {

// `value` with exactly `decimals` decimals (negative counts as 0), then, when
// the text has a ".", trailing "0"s and a trailing "." removed ("2.50" -> "2.5",
// "-0.00" -> "-0"); an empty remainder becomes "0". Non-finite values stay as
// fmt writes them ("nan", "inf").
std::string format_trimmed(double value, int decimals);

// "10 ns", "2.5 ns": the pulse width with at most one decimal.
std::string format_pulse_label(double pulse_width_ns);

// Below 1000 m whole metres ("250 m", 999.6 -> "1000 m"), from 1000 m on
// kilometres with at most two decimals ("2.5 km").
std::string format_range_label(double range_m);

// The name alone when the serial is blank (only spaces, tabs, line breaks), else
// "{name} (S/N: {serial})" with both unchanged.
std::string format_device_label(std::string_view name, std::string_view serial);

// format_device_label of the device's name and serial.
std::string otdr_device_label(const OtdrDevice& device);

// `text` when it has at most `limit` characters (code points, not bytes); else
// its first limit - 1 characters followed by "…". A limit of 0 gives "…".
std::string truncate_with_ellipsis(std::string_view text, std::size_t limit);

// event_kind_key (the kind's key text) lives with the trace model.

}  // namespace rv
