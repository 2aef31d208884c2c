#pragma once
// Pieces the larger dialogs share: group boxes, the bounded scroll area, the
// themed combo box, list header bands and selectable list rows, and the red
// message label. Each lays itself out at the cursor of ImGui's current window.
#include <span>
#include <string_view>

#include <imgui.h>

#include "src/ui/widgets.h"

namespace rv {

// A bordered group (no fill, radius 7, margins 11/11/9/9) whose content is
// `content_width` wide, headed by `caption` (none when empty) in text_faint;
// `body` runs with `spacing` between its items.
template <class Body>
void group_box(const Palette& palette, float content_width, std::string_view caption, float spacing, Body&& body) {
    FramedRegion frame(std::nullopt, palette.border, 7.0f, {11, 11, 9, 9}, content_width + 24);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, spacing));
    if (!caption.empty()) section_caption(palette.text_faint, caption);
    body();
    ImGui::PopStyleVar();
}

// Lays `body` out top-down in a group with no item spacing, as one item.
template <class Body>
void column(Body&& body) {
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
    body();
    ImGui::PopStyleVar();
    ImGui::EndGroup();
}

// A vertical scroll area `width` wide: as high as its content was last frame,
// at least `min_height` and at most `max_height` (the upper bound wins). `body`
// gets the width available inside (less the scroll bar while one is shown).
void begin_scroll_area(std::string_view id, float width, float max_height, float min_height = 0.0f);
void end_scroll_area();
template <class Body>
void scroll_area(std::string_view id, float width, float max_height, Body&& body, float min_height = 0.0f) {
    begin_scroll_area(id, width, max_height, min_height);
    body(ImGui::GetContentRegionAvail().x);
    end_scroll_area();
}

// A combo box `width` wide (at least 40) showing `preview` at 12 pt in `text`;
// true while its list is open: then add combo_item()s and call end_combo().
// The open list shows all its items, as many as the display has room for.
// The box is recorded under `id` for tests.
bool begin_combo(const Palette& palette, std::string_view id, std::string_view preview, float width);
void end_combo();
// One item of an open list; true when chosen. Recorded under its label.
bool combo_item(const Palette& palette, std::string_view label, bool selected);

// A list's header band `width` x 28 on surface_raised with `radius` on its top
// corners and a border line along its bottom; each caption at its x offset,
// 10 pt "display", text_faint.
struct ListCaption {
    std::string_view text;
    float x = 0;
};
void list_header(const Palette& palette, float width, float radius, std::span<const ListCaption> captions);

// A clickable list row `width` x `height` with a border line along its bottom:
// accent_weak with an accent bar at the left while `selected`, surface_raised
// while hovered. Recorded under `id`. Draw the cells into the returned rectangle.
Response list_row(const Palette& palette, std::string_view id, float width, float height, bool selected);

// Text vertically centred in a row rectangle, starting `x` from its left.
void row_text(TextStyle style, Rgba colour, const Response& row, float x, std::string_view text);

// Records ImGui's last item for tests under `label`; gives its response.
Response record_last_item(std::string_view label, bool enabled = true);

// A message in `danger` at `size` points.
void danger_label(const Palette& palette, std::string_view text, float size = 11.5f);

// Makes the layout at least `width` wide, or `height` high, from the cursor,
// without an item.
void reserve_width(float width);
void reserve_height(float height);

// A 12-pt `text_muted` label vertically centred on a row `height` high, as one
// item whose top is the row's: the control after it on the same line
// (ImGui::SameLine) starts at the row's top, level with the label.
void row_label(const Palette& palette, std::string_view text, float height);

// Vertical space of `height` (no item spacing around it is added by this call).
void vertical_gap(float height);

}  // namespace rv
