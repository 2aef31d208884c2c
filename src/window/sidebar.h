#pragma once
// The trace sidebar: one row per open trace with name, wavelength and fibre
// length. It changes nothing itself; it reports at most one SidebarAction per
// frame, which the per-frame update carries out.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "src/app/sidebar_actions.h"
#include "src/theme/palette.h"

namespace rv {

struct ViewerApp;
struct Trace;

// Header band and rows in ImGui's current window; a row click gives Select, the
// row's context menu the other kinds. The last action set in the frame wins.
std::optional<SidebarAction> show_trace_sidebar(const ViewerApp& app, const Palette& palette);

// Characters of a name that fit a sidebar `width` wide: floor(max(width - 164,
// 40) / 6.6), never below 8.
std::size_t sidebar_name_limit(float width);

// The name shown in row i: the display name, " *" when modified, cut to `limit`
// characters with "…".
std::string sidebar_row_name(const ViewerApp& app, std::size_t i, std::size_t limit);

// "{} nm" and the fibre length (the end of fibre's distance from where the fibre
// starts) in the display unit.
std::string sidebar_wavelength_text(const Trace& trace);
std::string sidebar_length_text(const Trace& trace, const std::string& unit);

}  // namespace rv
