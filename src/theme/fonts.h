#pragma once
// The embedded IBM Plex fonts and the font of each text style.
//
// Pick a font with fonts():   ImGui::PushFont(rv::fonts().heading); ... ImGui::PopFont();
//   body     13 pt Plex Sans (the default font)
//   small    11 pt Plex Sans
//   button   12 pt Plex Sans
//   mono     12 pt Plex Mono
//   heading  19 pt "display" (Plex Sans SemiBold)
// or by family and size: font_for(FontFamily::Display, 13.0f) gives the registered
// font nearest that size (draw it at the exact size: ImDrawList::AddText(font, 13, ...)).
// Registered sizes: Proportional 10, 10.5, 11, 11.5, 12, 13, 14, 15, 19; Display 10,
// 11, 12, 13, 15, 19; Medium 12, 13; Monospace 10, 10.5, 11, 11.5, 12, 13. Monospace takes the glyphs Plex Mono lacks
// (Greek, for one) from Plex Sans; each font falls back to ImGui's own font for
// glyphs Plex lacks.
#include <string_view>

struct ImFont;
struct ImGuiContext;

namespace rv {

// Proportional: Plex Sans (400). Monospace: Plex Mono. Display ("display"):
// Plex Sans SemiBold (600), for headings, captions, badges, column headers and
// filled buttons. Medium: Plex Sans Medium (500).
enum class FontFamily { Proportional, Monospace, Display, Medium };

struct Fonts {
    ImFont* body = nullptr;
    ImFont* small = nullptr;
    ImFont* button = nullptr;
    ImFont* mono = nullptr;
    ImFont* heading = nullptr;
};

// The fonts registered by the last install_fonts (all null before it).
const Fonts& fonts();

// The name of the family used for headings, captions, badges and filled buttons.
std::string_view display_font_family();

// The registered font of `family` nearest to `size` points; ImGui's current font
// when none is registered yet.
ImFont* font_for(FontFamily family, float size);

// Registers the fonts into the context's atlas (clearing what it held) and makes
// body the default. Call once, before the first frame; the renderer builds the atlas.
void install_fonts(ImGuiContext* ctx);

}  // namespace rv
