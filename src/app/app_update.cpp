// The per-frame update: everything the main window does in one frame, in order.
#include <imgui.h>

#include "src/app/viewer_app.h"
#include "src/theme/palette.h"
#include "src/theme/theme.h"

namespace rv {

void app_update(ViewerApp& app) {
    // Programs started to open files are collected here, so none stays a zombie.
    if (app.services.open_with) app.services.open_with->reap();
    if (app.settings.dark != app.applied_dark) {
        install_theme(ImGui::GetCurrentContext(), app.settings.dark);
        app.applied_dark = app.settings.dark;
    }
    const Palette palette = Palette::for_mode(app.applied_dark);

    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, to_imu32(palette.background));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f, 10.0f));
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("##main", nullptr, flags)) {
        ImGui::PushStyleColor(ImGuiCol_Text, to_imu32(palette.text_muted));
        ImGui::TextUnformatted(app.status.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
}

}  // namespace rv
