/*
 * Holds the colour values of the light and the dark look and returns one full set by mode. The two
 * builders fill the same fields in the same order, so a role can be compared across looks;
 * for_mode builds a new Palette on each call and shares no state.
 */
#include "src/theme/palette.h"

namespace rv {

namespace {

// A field left out here would not fail to compile: it would stay opaque black, the default of
// Rgba.
Palette light_palette() {
    Palette p;
    p.background = rgb_hex(0xF4F3EF);
    p.surface = rgb_hex(0xFFFFFF);
    p.surface_raised = rgb_hex(0xEBEAE1);
    // Repeats background; change the two together, as with danger_alt and the two
    // surface_raised_alt fields, in both looks.
    p.background_alt = rgb_hex(0xF4F3EF);
    p.border = rgb_hex(0xD7D4CA);
    p.border_strong = rgb_hex(0xBCB9AC);
    p.text = rgb_hex(0x14171C);
    p.text_secondary = rgb_hex(0x2C313A);
    p.text_muted = rgb_hex(0x525965);
    p.text_faint = rgb_hex(0x6C737F);
    p.accent = rgb_hex(0xA05F00);
    p.on_accent = rgb_hex(0xFFFFFF);
    p.accent_weak = rgb_hex(0xFBE8C0);
    p.info = rgb_hex(0x2663A5);
    p.info_weak = rgb_hex(0xD6E4F4);
    p.danger = rgb_hex(0xB0342B);
    p.danger_alt = rgb_hex(0xB0342B);
    p.danger_weak = rgb_hex(0xF7DBD8);
    p.success = rgb_hex(0x1D6C3F);
    p.success_weak = rgb_hex(0xDBEFE3);
    p.neutral_weak = rgb_hex(0xE4E2DA);
    p.surface_raised_alt = rgb_hex(0xEBEAE1);
    p.surface_raised_alt2 = rgb_hex(0xEBEAE1);
    return p;
}

Palette dark_palette() {
    Palette p;
    p.background = rgb_hex(0x0F1115);
    p.surface = rgb_hex(0x171A20);
    p.surface_raised = rgb_hex(0x1E222A);
    p.background_alt = rgb_hex(0x0F1115);
    p.border = rgb_hex(0x2B303A);
    p.border_strong = rgb_hex(0x3A404C);
    p.text = rgb_hex(0xECEBE6);
    p.text_secondary = rgb_hex(0xD0CFC9);
    p.text_muted = rgb_hex(0x8B929D);
    p.text_faint = rgb_hex(0x5B6270);
    p.accent = rgb_hex(0xF0A01E);
    // Near-black, where the light look has white: this look's accent is a bright amber that needs
    // dark text on it.
    p.on_accent = rgb_hex(0x141414);
    p.accent_weak = rgb_hex(0x3A2E13);
    p.info = rgb_hex(0x6AA5E8);
    p.info_weak = rgb_hex(0x1B2D42);
    p.danger = rgb_hex(0xE0574F);
    p.danger_alt = rgb_hex(0xE0574F);
    p.danger_weak = rgb_hex(0x321B1A);
    p.success = rgb_hex(0x66BF84);
    p.success_weak = rgb_hex(0x1A2823);
    p.neutral_weak = rgb_hex(0x20242C);
    p.surface_raised_alt = rgb_hex(0x1E222A);
    p.surface_raised_alt2 = rgb_hex(0x1E222A);
    return p;
}

}  // namespace

Palette Palette::for_mode(bool dark) { return dark ? dark_palette() : light_palette(); }

}  // namespace rv
