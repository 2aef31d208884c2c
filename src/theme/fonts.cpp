#include "src/theme/fonts.h"

#include <imgui.h>

namespace rv {

namespace {
Fonts g_fonts;
}

const Fonts& fonts() { return g_fonts; }

std::string_view display_font_family() { return "display"; }

ImFont* font_for(FontFamily family, float size) {
    (void)family;
    (void)size;
    return g_fonts.body ? g_fonts.body : ImGui::GetFont();
}

void install_fonts(ImGuiContext* ctx) {
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFont* f = io.Fonts->AddFontDefault();
    g_fonts = Fonts{f, f, f, f, f};
}

}  // namespace rv
