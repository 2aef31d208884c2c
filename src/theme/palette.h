#pragma once
// The colours of the two looks. Every panel and dialog takes its colours from the
// Palette of the current frame, never from fixed values.
#include <cstdint>

namespace rv {

// One opaque RGBA colour, 8 bits per channel.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const Rgba&) const = default;
    // Packed the way ImGui's ImU32 (IM_COL32) is: A in the top byte, R in the lowest.
    constexpr std::uint32_t packed() const {
        return (std::uint32_t{a} << 24) | (std::uint32_t{b} << 16) | (std::uint32_t{g} << 8) | r;
    }
};

// Builds an opaque colour from 0xRRGGBB.
constexpr Rgba rgb_hex(std::uint32_t v) {
    return Rgba{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), 255};
}

// The 23 colours of one look, by role.
struct Palette {
    Rgba background;           // window and panel background, input boxes
    Rgba surface;              // title bar, menu bar, cards, dialogs
    Rgba surface_raised;       // header bands, hover fills, resting buttons
    Rgba background_alt;       // same as background
    Rgba border;               // 1-pixel lines, grid, outlines
    Rgba border_strong;        // checkbox/radio/dialog/button outlines
    Rgba text;                 // primary text, values, the trace curve
    Rgba text_secondary;       // button labels
    Rgba text_muted;           // status texts, labels, table cells
    Rgba text_faint;           // axis labels, column headers, captions, units
    Rgba accent;               // amber: selection bars, primary buttons, event points
    Rgba on_accent;            // text and glyphs on the accent
    Rgba accent_weak;          // selected-row fill, pressed fill
    Rgba info;                 // blue: splice event dot
    Rgba info_weak;            // blue tint
    Rgba danger;               // red: errors, end event dot, break highlight
    Rgba danger_alt;           // same as danger
    Rgba danger_weak;          // red tint
    Rgba success;              // green: trace badge dot and text
    Rgba success_weak;         // green tint: trace badge fill
    Rgba neutral_weak;         // neutral tint
    Rgba surface_raised_alt;   // same as surface_raised
    Rgba surface_raised_alt2;  // same as surface_raised

    bool operator==(const Palette&) const = default;

    // The dark look when `dark`, else the light one.
    static Palette for_mode(bool dark);
};

}  // namespace rv
