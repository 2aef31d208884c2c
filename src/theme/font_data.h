#pragma once
// The font files embedded in the program at build time, and the one fact of
// the variable font that registering its weights needs.
#include <cstdint>
#include <optional>
#include <span>

namespace rv {

// IBM Plex Sans, the variable TrueType font (axes wght and wdth).
std::span<const std::uint8_t> embedded_plex_sans();
// IBM Plex Mono Regular (WOFF2; FreeType reads it).
std::span<const std::uint8_t> embedded_plex_mono();

// The index k of the font's named instance at weight `weight` and the default
// of every other axis, from its fvar table; FreeType opens that instance as face
// index (k + 1) << 16. None when the data has no such instance or is malformed.
std::optional<int> named_instance_index(std::span<const std::uint8_t> font, double weight);

}  // namespace rv
