/*
 * Turns numbers, device names and long text into the short strings shown to the user. The pulse
 * and range labels take their number from format_trimmed and add a unit, and otdr_device_label
 * passes two fields of the device to format_device_label.
 */
#include "core/datetime/datetime.h"
#include "src/ui/text_format.h"

#include <fmt/format.h>


namespace rv {

std::string format_trimmed(double value, int decimals) {
    std::string text = fmt::format("{:.{}f}", value, decimals < 0 ? 0 : decimals);
    // Without a point the zeros belong to the number itself: 100 with 0 decimals must not shrink
    // to "1".
    if (text.find('.') == std::string::npos) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text.empty()) return std::string(1, '0');
    return text;
}

std::string format_pulse_label(double pulse_width_ns) {
    return format_trimmed(pulse_width_ns, 1) + " ns";
}

std::string format_range_label(double range_m) {
    if (range_m < 1000.0) return format_trimmed(range_m, 0) + " m";
    return format_trimmed(range_m / 1000.0, 2) + " km";
}

namespace {

// A UTF-8 continuation byte (10xxxxxx) never starts a character.
bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }

}  // namespace

std::string format_device_label(std::string_view name, std::string_view serial) {
    if (trim_white_space(serial).empty()) return std::string(name);
    return fmt::format("{} (S/N: {})", name, serial);
}

std::string otdr_device_label(const OtdrDevice& device) {
    return format_device_label(device.name, device.serial);
}

std::string truncate_with_ellipsis(std::string_view text, std::size_t limit) {
    std::size_t characters = 0;
    std::size_t cut = text.size();  // byte offset where character limit - 1 begins
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!starts_character(text[i])) continue;
        // For "abcdef" and a limit of 4, cut becomes 3; six characters exceed 4, so the result is
        // "abc…".
        if (limit > 0 && characters == limit - 1) cut = i;
        ++characters;
    }
    if (characters <= limit) return std::string(text);
    // With a limit of 0 the loop never moved cut from the end of the text.
    if (limit == 0) cut = 0;
    return std::string(text.substr(0, cut)) + "\u2026";
}

}  // namespace rv
