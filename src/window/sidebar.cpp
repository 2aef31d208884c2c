/*
 * Draws the trace list with ImGui each frame and turns the user's clicks into one optional action.
 * show_trace_sidebar paints the header band, then either a two-line hint for an empty list or a
 * scrolling child window holding the rows. The rows and their context menu write into the same
 * result, which is why a later write in the frame replaces an earlier one. The application is
 * passed by const reference throughout, so the caller applies the action after the drawing is
 * done. The cell strings come from small functions that draw nothing themselves.
 */
#include "src/window/sidebar.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <imgui.h>

#include "core/edit/trace_ops.h"
#include "core/measure/measure.h"
#include "src/ui/text_format.h"
#include "src/ui/widgets.h"
#include "src/app/viewer_app.h"
#include "src/theme/theme.h"
#include "src/toolkit/imgui_internals.h"

namespace rv {

namespace {

constexpr float HEADER_HEIGHT = 26.0f;
constexpr float ROW_HEIGHT = 34.0f;


float text_height(TextStyle style, std::string_view text) { return text_size(style, text).y; }

// The right-hand anchors, 80 and 10 in from the edge, match those in show_sidebar_rows. Change
// both places together or the titles no longer stand over their columns.
void show_header(const Palette& palette) {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const float w = ImGui::GetContentRegionAvail().x;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + w, min.y + HEADER_HEIGHT);
    painter->AddRectFilled(min, max, imcol(palette.surface_raised));
    pixel_row(painter, min.x, max.x, max.y - 1, palette.border);
    const TextStyle style{FontFamily::Display, 10.0f};
    const float cy = min.y + HEADER_HEIGHT / 2.0f;
    draw_text_at(painter, style, ImVec2(min.x + 12.0f, cy), TextAnchor::Left, palette.text_faint, "FILE");
    draw_text_at(painter, style, ImVec2(max.x - 80.0f, cy), TextAnchor::Right, palette.text_faint, "WAVELENGTH");
    draw_text_at(painter, style, ImVec2(max.x - 10.0f, cy), TextAnchor::Right, palette.text_faint, "LENGTH, KM");
    // Draw-list painting does not move ImGui's cursor, so this reserves the band's height and the
    // rows start below it.
    ImGui::Dummy(ImVec2(w, HEADER_HEIGHT));
}

// A menu item that records its rectangle for tests under its label.
bool menu_item(const char* label) {
    const bool chosen = ImGui::MenuItem(label);
    Response r;
    // The id and rectangle calls refer to the last submitted item, so they have to follow MenuItem
    // before anything else is submitted.
    r.id = toolkit::last_item_id();
    r.min = ImGui::GetItemRectMin();
    r.max = ImGui::GetItemRectMax();
    record_widget(label, r, true);
    return chosen;
}

void show_sidebar_context_menu(std::optional<SidebarAction>& result, std::size_t i) {
    using K = SidebarAction::Kind;
    if (menu_item("Rename…")) result = SidebarAction{K::Rename, i};
    if (menu_item("Duplicate SOR")) result = SidebarAction{K::Duplicate, i};
    if (menu_item("Edit parameters…")) result = SidebarAction{K::EditParameters, i};
    ImGui::Separator();
    if (menu_item("Save")) result = SidebarAction{K::Save, i};
    if (menu_item("Save as…")) result = SidebarAction{K::SaveAs, i};
    // Saving all concerns no single row, so the index is a plain 0 here and not the row's.
    if (menu_item("Save all")) result = SidebarAction{K::SaveAll, 0};
}

// The row's context menu looks like the menu bar's menus: the menu margin
// around it and the theme's item spacing between its items (the rows are laid
// out without spacing).
void row_context_menu(std::optional<SidebarAction>& result, std::size_t i, ImVec2 item_spacing) {
    // ImGui reads the window padding when the popup begins. The value is therefore pushed just
    // around that call and popped before the early return, which keeps the style stack balanced on
    // both paths.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(MENU_MARGIN, MENU_MARGIN));
    // Attaches to the last item, the row's invisible button, so the caller must submit that button
    // directly before. The id repeats in each row but is told apart by the caller's PushID.
    const bool open = ImGui::BeginPopupContextItem("##trace_row_menu");
    ImGui::PopStyleVar();
    if (!open) return;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, item_spacing);
    show_sidebar_context_menu(result, i);
    ImGui::PopStyleVar();
    ImGui::EndPopup();
}

void show_sidebar_rows(const ViewerApp& app, const Palette& palette, std::size_t limit, ImVec2 item_spacing,
                       std::optional<SidebarAction>& result) {
    const TextStyle name_style{FontFamily::Monospace, 11.0f};
    const TextStyle side_style{FontFamily::Monospace, 10.5f};
    ImDrawList* painter = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < app.traces.size(); ++i) {
        const Trace& t = app.traces[i].trace;
        const float w = ImGui::GetContentRegionAvail().x;
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + w, min.y + ROW_HEIGHT);
        ImGui::PushID(static_cast<int>(i));
        // ImGui asserts on an invisible button of zero size, so a panel squeezed to nothing still
        // gets a width of 1.
        const bool clicked = ImGui::InvisibleButton("##trace_row", ImVec2(std::max(w, 1.0f), ROW_HEIGHT));
        // Read before the context menu runs, because an open menu submits items of its own.
        const bool hovered = ImGui::IsItemHovered();
        if (clicked) result = SidebarAction{SidebarAction::Kind::Select, i};
        row_context_menu(result, i, item_spacing);
        ImGui::PopID();
        // A row scrolled out of view has already submitted its button, so the scroll height stays
        // right and only the painting is skipped.
        if (!ImGui::IsItemVisible()) continue;
        const bool selected = app.selected == i || std::ranges::find(app.multi_selection, i) != app.multi_selection.end();
        row_fill(painter, min, max, selected, hovered, palette);
        pixel_row(painter, min.x, max.x, max.y - 1, palette.border);
        // The true intersects this clip with the child window's, so a half-scrolled row cannot
        // paint over the header.
        painter->PushClipRect(min, max, true);
        const float cy = min.y + ROW_HEIGHT / 2.0f;
        const std::string name = sidebar_row_name(app, i, limit);
        draw_text(painter, name_style, ImVec2(min.x + 12.0f, cy - text_height(name_style, name) / 2.0f), palette.text,
                  name);
        draw_text_at(painter, side_style, ImVec2(max.x - 80.0f, cy), TextAnchor::Right, palette.text_faint, sidebar_wavelength_text(t));
        draw_text_at(painter, side_style, ImVec2(max.x - 10.0f, cy), TextAnchor::Right, palette.text_muted,
                   sidebar_length_text(t, app.settings.unit));
        painter->PopClipRect();
    }
}

}  // namespace

std::size_t sidebar_name_limit(float width) {
    // NaN and infinity become 0 and end at the minimum. A width of 300 gives 136 / 6.6 = 20.6, so
    // 20 characters; a width of 200 is raised to 40 / 6.6, so 6, and then to 8.
    const double w = std::isfinite(width) ? static_cast<double>(width) : 0.0;
    const double limit = std::floor(std::max(w - 164.0, 40.0) / 6.6);
    // Held below a huge value before the cast; 8 characters always show.
    return std::max<std::size_t>(static_cast<std::size_t>(std::min(limit, 1e6)), 8);
}

std::string sidebar_row_name(const ViewerApp& app, std::size_t i, std::size_t limit) {
    std::string name = app.display_name(i);
    // Added before the cut, so the marker counts toward the limit.
    if (app.is_modified(i)) name += " *";
    return truncate_with_ellipsis(name, std::max<std::size_t>(limit, 8));
}

std::string sidebar_wavelength_text(const Trace& trace) { return fmt::format("{} nm", trace.header.wavelength_nm); }

std::string sidebar_length_text(const Trace& trace, const std::string& unit) {
    return format_distance(sample_distance_m(trace, trace.end_of_fiber_index()), unit);
}

std::optional<SidebarAction> show_trace_sidebar(const ViewerApp& app, const Palette& palette) {
    const float width = ImGui::GetContentRegionAvail().x;
    // Copied before the push below, since GetStyle returns the live style. The context menu needs
    // the theme's value back.
    const ImVec2 theme_spacing = ImGui::GetStyle().ItemSpacing;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    show_header(palette);
    if (app.traces.empty()) {
        ImDrawList* painter = ImGui::GetWindowDrawList();
        const ImVec2 top = ImGui::GetCursorScreenPos();
        const TextStyle style{FontFamily::Proportional, 12.0f};
        const char* first = "No traces open yet.";
        const char* second = "Create a trace or open a .sor file.";
        draw_text(painter, style, ImVec2(top.x + 12.0f, top.y + 18.0f - text_height(style, first) / 2.0f),
                  palette.text_muted, first);
        draw_text(painter, style, ImVec2(top.x + 12.0f, top.y + 36.0f - text_height(style, second) / 2.0f),
                  palette.text_faint, second);
        ImGui::Dummy(ImVec2(width, 60.0f));
        // This early return has to undo the spacing push itself.
        ImGui::PopStyleVar();
        return std::nullopt;
    }

    const std::size_t limit = sidebar_name_limit(width);
    // Scroll bars stay visible at rest in this panel.
    const ImGuiStyle& style = ImGui::GetStyle();
    // Copies of the theme's colours: only the alpha changes, so the scroll bar keeps the theme's
    // hue.
    ImVec4 bg = style.Colors[ImGuiCol_ScrollbarBg];
    ImVec4 grab = style.Colors[ImGuiCol_ScrollbarGrab];
    ImVec4 active = style.Colors[ImGuiCol_ScrollbarGrabActive];
    bg.w = 0.1f;
    grab.w = 0.35f;
    active.w = 0.75f;
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, bg);
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, grab);
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabActive, active);
    std::optional<SidebarAction> result;
    // A size of 0, 0 takes all the space left under the header, which stays outside the child and
    // so does not scroll.
    ImGui::BeginChild("trace_sidebar_scroll", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_NoBackground);
    show_sidebar_rows(app, palette, limit, theme_spacing, result);
    // ImGui requires EndChild whatever BeginChild returned, so that result is not tested.
    ImGui::EndChild();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar();
    return result;
}

}  // namespace rv
