#pragma once
// The toolkit style of each look, and installing it.
#include "src/theme/palette.h"

struct ImGuiContext;
struct ImGuiStyle;

namespace rv {

// The style of one look, built from ImGui's own dark or light style and the Palette.
ImGuiStyle build_style(bool dark);

// Installs the style of the look `dark` into the context.
void install_theme(ImGuiContext* ctx, bool dark);

// Converts a palette colour for ImGui.
unsigned int to_imu32(Rgba c);

}  // namespace rv
