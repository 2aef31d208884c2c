// Layout helpers the four bars of the main window share.
#include <algorithm>
#include <string>

#include "src/window/bars.h"

namespace rv {

// An item higher than the window gets a negative offset and sticks out equally above and below.
void place_centred(float x, float height) {
    const float top = ImGui::GetWindowPos().y;
    ImGui::SetCursorScreenPos(ImVec2(x, top + (ImGui::GetWindowSize().y - height) / 2));
}

BarEnds bar_ends() {
    const float left = ImGui::GetWindowPos().x;
    // One padding serves both ends, so it fits panels with equal side margins: 1000 wide at x 0
    // with 14 gives 14 and 986.
    const float padding = toolkit::window_padding().x;
    return {left + padding, left + ImGui::GetWindowSize().x - padding};
}

Response click_area(std::string_view id_label, ImVec2 size, toolkit::PressOptions options) {
    Response r;
    r.id = ImGui::GetID(id_label.data(), id_label.data() + id_label.size());
    // Read before the item is submitted, since that moves the cursor.
    r.min = ImGui::GetCursorScreenPos();
    r.max = ImVec2(r.min.x + size.x, r.min.y + size.y);
    const toolkit::Press press = toolkit::pressable_item(r.id, size, options);
    r.clicked = press.clicked;
    r.hovered = press.hovered;
    record_widget(id_label, r, true);
    return r;
}

}  // namespace rv
