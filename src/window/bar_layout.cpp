// Layout helpers the four bars of the main window share.
#include <algorithm>
#include <string>

#include <imgui_internal.h>

#include "src/window/bars.h"

namespace rv {

void place_centred(float x, float height) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImGui::SetCursorScreenPos(ImVec2(x, window->Pos.y + (window->Size.y - height) / 2));
}

Response click_area(std::string_view id_label, ImVec2 size, int button_flags) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    Response r;
    r.id = window->GetID(id_label.data(), id_label.data() + id_label.size());
    r.min = window->DC.CursorPos;
    r.max = ImVec2(r.min.x + size.x, r.min.y + size.y);
    const ImRect bb(r.min, r.max);
    ImGui::ItemSize(size);
    if (ImGui::ItemAdd(bb, r.id)) {
        bool held = false;
        r.clicked = ImGui::ButtonBehavior(bb, r.id, &r.hovered, &held, button_flags);
    }
    record_widget(id_label, r, true);
    return r;
}

}  // namespace rv
