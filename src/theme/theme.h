#pragma once
// The toolkit style of each look, and installing it.
#include "src/theme/palette.h"

struct ImGuiContext;
struct ImGuiStyle;

namespace rv {

// Sizes of the style that ImGui has no single field for; widget code uses them.
inline constexpr float MENU_MARGIN = 6.0f;           // push as WindowPadding around BeginMenu/BeginCombo
inline constexpr float MIN_INTERACT_WIDTH = 34.0f;   // smallest clickable control
inline constexpr float MIN_INTERACT_HEIGHT = 30.0f;
inline constexpr float WIDGET_ROUNDING = 4.0f;

// The style of one look: ImGui's own dark or light style with the colours of
// Palette::for_mode(dark), the spacing, rounding and 1-pixel strokes of the theme.
ImGuiStyle build_style(bool dark);

// Installs build_style(dark) as the context's style. Fonts are untouched.
void install_theme(ImGuiContext* ctx, bool dark);

// Installs the look of `dark` when it differs from `applied_dark`, which then
// takes the value; returns whether it installed. Call at the start of a frame.
bool sync_theme(ImGuiContext* ctx, bool dark, bool& applied_dark);

// A palette colour for ImGui (IM_COL32 packing).
unsigned int imcol(Rgba c);

}  // namespace rv
