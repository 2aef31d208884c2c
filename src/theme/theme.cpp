#include "src/theme/theme.h"

#include <imgui.h>

namespace rv {

unsigned int to_imu32(Rgba c) { return c.packed(); }

ImGuiStyle build_style(bool dark) {
    ImGuiStyle style;
    if (dark) {
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    return style;
}

void install_theme(ImGuiContext* ctx, bool dark) {
    ImGui::SetCurrentContext(ctx);
    ImGui::GetStyle() = build_style(dark);
}

}  // namespace rv
