// Layout helpers the four bars of the main window share.
#include <algorithm>
#include <string>

#include <imgui_internal.h>

#include "src/app/ui/text_format.h"
#include "src/app/window/bars.h"

namespace rv {

std::string fit_with_ellipsis(TextStyle style, std::string_view text, float width) {
    if (text_size(style, text).x <= width) return std::string(text);
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    // The width grows with the kept characters: the largest limit that fits.
    std::size_t lo = 1;  // "…" alone
    std::size_t hi = characters;
    while (lo + 1 < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (text_size(style, truncate_with_ellipsis(text, mid)).x <= width) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return truncate_with_ellipsis(text, lo);
}

// With a window at y 100 that is 40 high, an item 24 high starts at y 108. An item taller than the
// window starts above its top edge.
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
    // The cursor moves on before the clip test, so a clipped area still takes its room in the bar;
    // it skips the button test but is recorded all the same.
    ImGui::ItemSize(size);
    if (ImGui::ItemAdd(bb, r.id)) {
        bool held = false;
        r.clicked = ImGui::ButtonBehavior(bb, r.id, &r.hovered, &held, button_flags);
    }
    record_widget(id_label, r, true);
    return r;
}

}  // namespace rv
