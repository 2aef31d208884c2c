/*
 * Supplies the pieces that dialog bodies are made of: content-sized scroll areas, combo lists,
 * list headers and rows, labels and spacing. The begin and end functions are pairs that leave a
 * child window, or a pop-up and a font, open between them. Interactive pieces pass the item just
 * laid out through record_last_item, which builds the Response and reports it to record_widget;
 * row_text later places cells by that Response's rectangle. The spacing helpers only move the
 * cursor or the content extent.
 */
#include "src/ui/dialog_parts.h"

#include <algorithm>
#include <string>

#include "src/theme/theme.h"
#include "src/toolkit/imgui_internals.h"

namespace rv {

namespace {

ImVec4 col4(Rgba c) { return ImGui::ColorConvertU32ToFloat4(imcol(c)); }

}  // namespace

void begin_scroll_area(std::string_view id, float width, float max_height, float min_height) {
    // The child's height follows the content measured in the previous frame,
    // kept in the parent's storage under the child's id.
    const ImGuiID key = ImGui::GetID(id.data(), id.data() + id.size());
    // With a range of 100 to 300, the first frame takes 300 as nothing is stored yet. Contents of
    // 180 then make the next frame 180 high; 40 gives 100, and 500 gives 300 with scrolling.
    const float last = ImGui::GetStateStorage()->GetFloat(key, max_height);
    // The maximum wins over a larger minimum. The floor of 1 matters because BeginChild reads a
    // zero or negative size as relative to the space left.
    const float height = std::max(std::min(std::max(last, min_height), max_height), 1.0f);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const std::string name(id);
    ImGui::BeginChild(name.c_str(), ImVec2(width, height), false, ImGuiWindowFlags_None);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

void end_scroll_area() {
    // The extent and the id are read before EndChild, while the child is the current window;
    // afterwards they would describe the parent.
    const float content = toolkit::content_max().y - toolkit::content_start().y;
    const ImGuiID key = toolkit::child_id();
    ImGui::EndChild();
    // After EndChild the state storage is the parent's again, the one begin_scroll_area reads. The
    // key must equal the id hashed there, or the height never follows the contents.
    ImGui::GetStateStorage()->SetFloat(key, std::max(content, 1.0f));
}

bool begin_combo(const Palette& palette, std::string_view id, std::string_view preview, float width) {
    ImGui::PushFont(font_for(FontFamily::Proportional, 12.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, col4(palette.text));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, col4(palette.background));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, col4(palette.surface_raised));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, col4(palette.surface_raised));
    ImGui::PushStyleColor(ImGuiCol_Border, col4(palette.border));
    ImGui::PushStyleColor(ImGuiCol_Button, col4(palette.background));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, col4(palette.surface_raised));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, col4(palette.surface));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, 4.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, 8));
    ImGui::SetNextItemWidth(std::max(width, 40.0f));
    const std::string label = "##" + std::string(id);
    const std::string shown(preview);
    // The list is as tall as its items (up to the display): ImGui's usual
    // eight would hide the ninth range behind a scroll.
    const bool open = ImGui::BeginCombo(label.c_str(), shown.c_str(), ImGuiComboFlags_HeightLargest);
    // Popped whether or not the list opened, so the field's padding and colours do not reach the
    // items in it.
    ImGui::PopStyleVar(4);
    ImGui::PopStyleColor(8);
    ImGui::PopFont();
    record_last_item(id);
    // The list's font is pushed only when it is open, and end_combo pops it. So end_combo may be
    // called only after begin_combo returned true.
    if (open) ImGui::PushFont(font_for(FontFamily::Proportional, 12.0f));
    return open;
}

void end_combo() {
    ImGui::PopFont();
    ImGui::EndCombo();
}

bool combo_item(const Palette& palette, std::string_view label, bool selected) {
    ImGui::PushStyleColor(ImGuiCol_Text, col4(selected ? palette.text : palette.text_secondary));
    ImGui::PushStyleColor(ImGuiCol_Header, col4(palette.accent_weak));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, col4(palette.surface_raised));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, col4(palette.accent_weak));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
    const std::string text(label);
    const bool chosen = ImGui::Selectable(text.c_str(), selected);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
    // Keyboard navigation starts at the current choice when the list appears.
    if (selected) ImGui::SetItemDefaultFocus();
    record_last_item(label);
    return chosen;
}

void list_header(const Palette& palette, float width, float radius, std::span<const ListCaption> captions) {
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const ImVec2 max(o.x + width, o.y + 28);
    ImDrawList* painter = ImGui::GetWindowDrawList();
    painter->AddRectFilled(o, max, imcol(palette.surface_raised), radius, ImDrawFlags_RoundCornersTop);
    pixel_row(painter, o.x, max.x, max.y - 1, palette.border);
    const TextStyle style{FontFamily::Display, 10.0f};
    for (const ListCaption& c : captions) {
        const ImVec2 ts = text_size(style, c.text);
        // Text 12 high starts (28 - 12) / 2 = 8 below the header's top.
        draw_text(painter, style, ImVec2(o.x + c.x, o.y + (28 - ts.y) / 2), palette.text_faint, c.text);
    }
    // Painting alone takes no room; this item moves the cursor down to where the rows begin.
    ImGui::Dummy(ImVec2(width, 28));
}

Response list_row(const Palette& palette, std::string_view id, float width, float height, bool selected) {
    const std::string label(id);
    // InvisibleButton does not accept a zero size, so both sides are held to at least 1. It comes
    // before the painting because the fill depends on this frame's hover state.
    const bool clicked = ImGui::InvisibleButton(label.c_str(), ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)));
    Response r = record_last_item(id);
    r.clicked = clicked;
    ImDrawList* painter = ImGui::GetWindowDrawList();
    row_fill(painter, r.min, r.max, selected, r.hovered, palette);
    pixel_row(painter, r.min.x, r.max.x, r.max.y - 1, palette.border);
    return r;
}

void row_text(TextStyle style, Rgba colour, const Response& row, float x, std::string_view text) {
    // Through text_line, so that tests see the cells; the cursor goes back to
    // where the rows continue.
    const ImVec2 ts = text_size(style, text);
    const ImVec2 resume = ImGui::GetCursorScreenPos();
    // In a row from y 100 to 130, text 14 high starts at (100 + 130 - 14) / 2 = 108.
    ImGui::SetCursorScreenPos(ImVec2(row.min.x + x, (row.min.y + row.max.y - ts.y) / 2));
    text_line(style, colour, text);
    ImGui::SetCursorScreenPos(resume);
}

// Must directly follow the item it describes, since it reads ImGui's last-item data. It does not
// set `clicked`: list_row fills that in afterwards, so the recorded Response does not carry the
// click. A disabled item reports no hover.
Response record_last_item(std::string_view label, bool enabled) {
    Response r;
    r.id = toolkit::last_item_id();
    r.min = ImGui::GetItemRectMin();
    r.max = ImGui::GetItemRectMax();
    r.hovered = enabled && ImGui::IsItemHovered();
    r.interactive = enabled;
    record_widget(label, r, enabled);
    return r;
}

void danger_label(const Palette& palette, std::string_view text, float size) {
    text_line({FontFamily::Proportional, size}, palette.danger, text);
}

// Passing the present lowest point back leaves the height as it was, and the cursor does not move.
// reserve_height does the same with the axes swapped.
void reserve_width(float width) {
    toolkit::extend_content(ImVec2(ImGui::GetCursorScreenPos().x + width, toolkit::content_max().y));
}

void reserve_height(float height) {
    toolkit::extend_content(ImVec2(toolkit::content_max().x, ImGui::GetCursorScreenPos().y + height));
}

void row_label(const Palette& palette, std::string_view text, float height) {
    // SameLine places the next item at the top of the previous one: the group
    // starts at the row's top, not at the lowered text.
    const TextStyle style{FontFamily::Proportional, 12.0f};
    const ImVec2 o = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    // In a row 30 high, text 14 high is lowered by 8.
    ImGui::SetCursorScreenPos(ImVec2(o.x, o.y + (height - text_size(style, text).y) / 2));
    text_line(style, palette.text_muted, text);
    ImGui::EndGroup();
}

void vertical_gap(float height) {
    // Lays out no item, so no item spacing is added and the last item stays the same for calls
    // that refer to it.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + height);
}

}  // namespace rv
