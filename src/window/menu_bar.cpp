// The menu bar: seven menus in ImGui's own menu bar (click opens, pointing at
// another title while one is open switches), painted in the theme's colours.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "core/measure/measure.h"
#include "core/text/path_text.h"
#include "src/ui/dialog_parts.h"
#include "src/app/viewer_app.h"
#include "src/window/bars.h"
#include "src/theme/theme.h"
#include "src/toolkit/imgui_internals.h"

namespace rv {

namespace {

constexpr float TITLE_PAD_X = 9.0f;   // padding of a title's highlight, left and right
constexpr float TITLE_PAD_Y = 4.0f;   // ... top and bottom
constexpr float TITLE_GAP = 12.0f;    // between two title highlights
constexpr float TITLE_FONT = 12.0f;

// What a menu holds besides plain command items.
enum class Slot : std::uint8_t { Item, Separator, Recent, ViewSwitches, Theme, Table };

struct MenuSlot {
    Slot slot = Slot::Item;
    Command command = Command::CreateTrace;
};

constexpr MenuSlot item(Command c) { return {Slot::Item, c}; }
constexpr MenuSlot SEP{Slot::Separator, Command::CreateTrace};

using C = Command;
constexpr auto FILE_MENU = std::to_array<MenuSlot>({
    item(C::CreateTrace), item(C::OpenTrace), SEP, item(C::Save), item(C::SaveAs), item(C::SaveAllToFolder), SEP,
    item(C::CloneTrace), item(C::CreateReverseTrace), {Slot::Recent, C::OpenPath}, item(C::OpenReverseTrace),
    item(C::OpenReversedTracesFromFolder), SEP, item(C::Print), item(C::CloseTrace), item(C::CloseAll), SEP,
    item(C::Exit),
});
constexpr auto EDIT_MENU = std::to_array<MenuSlot>({item(C::Undo), item(C::Redo), SEP, item(C::SelectAllTraces)});
constexpr auto VIEW_MENU = std::to_array<MenuSlot>({item(C::ZoomIn), item(C::ZoomOut), item(C::Zoom1To1), SEP,
                                              {Slot::ViewSwitches, C::CreateTrace}, SEP, {Slot::Theme, C::CreateTrace}});
constexpr auto EVENTS_MENU = std::to_array<MenuSlot>({item(C::AddEvent), item(C::DeleteEvent), SEP, item(C::EventProperties),
                                                item(C::CorrectSplice), item(C::CorrectReflection),
                                                item(C::ChangeAttenuation), SEP, item(C::SetBeginOfFiber),
                                                item(C::SetEndOfFiber), SEP, {Slot::Table, C::CreateTrace}});
constexpr auto REPORT_MENU = std::to_array<MenuSlot>({item(C::Print), item(C::ReportExcel), item(C::ExportPdf),
                                                item(C::ReportAllXlsx), item(C::ReportAllPdf), item(C::DetailReport)});
constexpr auto TOOLS_MENU = std::to_array<MenuSlot>({item(C::NoiseReduction), item(C::ChangeParams), item(C::TrimTrace),
                                               item(C::DoubleResolution), SEP, item(C::OpenSettings)});
constexpr auto HELP_MENU = std::to_array<MenuSlot>({item(C::About)});

struct Menu {
    std::string_view title;
    std::span<const MenuSlot> slots;
};

const auto MENUS = std::to_array<Menu>({
    {"File", FILE_MENU},
    {"Edit", EDIT_MENU},
    {"View", VIEW_MENU},
    {"Events", EVENTS_MENU},
    {"Report", REPORT_MENU},
    {"Tools", TOOLS_MENU},
    {"Help", HELP_MENU},
});

// The shortcut text of the item just laid out, right-aligned at the item's
// end, as far in from the menu's edge as the label is at the other side (no
// item here shows a check mark, so the column ImGui keeps for one stays
// between label and shortcut). `item_x` and `avail` are the cursor x and the
// width available before the item.
void right_aligned_shortcut(const char* shortcut, float item_x, float item_y, float avail, bool enabled) {
    if (toolkit::skipping_items()) return;
    const float right = item_x + std::max(avail, toolkit::menu_columns_width());
    const ImVec2 size = ImGui::CalcTextSize(shortcut);
    const ImVec2 at(right - size.x, item_y);
    if (!enabled) ImGui::BeginDisabled();
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_TextDisabled), shortcut);
    if (!enabled) ImGui::EndDisabled();
    record_widget(shortcut, Response{0, at, ImVec2(at.x + size.x, at.y + size.y)}, enabled);
}

// A menu item that records its rectangle for tests under its label. ImGui
// writes a shortcut left-aligned in its column; it is drawn right-aligned here
// instead (ImGui's own copy is made invisible), while ImGui still sizes the
// column by it.
bool recorded_item(const std::string& label, const char* shortcut, bool enabled) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float avail = ImGui::GetContentRegionAvail().x;
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, IM_COL32(0, 0, 0, 0));
    const bool clicked = ImGui::MenuItem(label.c_str(), shortcut, false, enabled);
    ImGui::PopStyleColor();
    record_last_item(label, enabled);
    if (shortcut != nullptr && *shortcut != '\0') right_aligned_shortcut(shortcut, at.x, at.y, avail, enabled);
    return clicked;
}

void recent_submenu(const ViewerApp& app, PendingCommand& pending, const Palette& palette) {
    const bool open = begin_menu("Recent");
    record_last_item("Recent");
    if (!open) return;
    const auto& recent = app.settings.recent_files;
    if (recent.empty()) text_line({FontFamily::Proportional, 13.0f}, palette.text_muted, "No recent files yet.");
    for (std::size_t i = 0; i < recent.size(); ++i) {
        // Two paths may end in the same name: the id keeps them apart.
        const std::string label = file_name_of(recent[i]) + "##recent" + std::to_string(i);
        if (recorded_item(label, nullptr, true)) pending = CommandRequest::open_path(recent[i]);
        if (ImGui::IsItemHovered()) hover_text({FontFamily::Proportional, 12.0f}, palette.text, recent[i]);
    }
    ImGui::EndMenu();
}

void view_switches(ViewerApp& app, const Palette& palette) {
    // In memory only; they reach the file with the next settings write.
    Settings& s = app.settings;
    painted_checkbox(palette, s.show_grid, "Show grid");
    painted_checkbox(palette, s.show_cursors, "Cursors A and B");
    painted_checkbox(palette, s.events_as_points, "Events as points");
    painted_checkbox(palette, s.highlight_breaks, "Highlight breaks");
}

void menu_contents(ViewerApp& app, const Menu& menu, PendingCommand& pending, const Palette& palette) {
    for (const MenuSlot& slot : menu.slots) {
        switch (slot.slot) {
            case Slot::Item: {
                const CommandInfo& info = command_info(slot.command);
                const std::string label = command_menu_label(app, slot.command);
                const char* shortcut = info.shortcut.empty() ? nullptr : info.shortcut.data();
                if (recorded_item(label, shortcut, command_enabled(app, slot.command))) pending = slot.command;
                break;
            }
            case Slot::Separator:
                ImGui::Separator();
                break;
            case Slot::Recent:
                recent_submenu(app, pending, palette);
                break;
            case Slot::ViewSwitches:
                view_switches(app, palette);
                break;
            case Slot::Theme:
                if (recorded_item(std::string(theme_item_label(app.settings.dark)), nullptr, true)) {
                    app.settings.dark = !app.settings.dark;
                    app.settings_edit.dark = app.settings.dark;
                    app.write_settings();
                }
                break;
            case Slot::Table:
                if (recorded_item(std::string(table_item_label(app.event_table_visible)), nullptr, true)) {
                    app.event_table_visible = !app.event_table_visible;
                }
                break;
        }
    }
}

}  // namespace

std::string_view theme_item_label(bool dark) { return dark ? "Use light theme" : "Use dark theme"; }

std::string_view table_item_label(bool table_visible) { return table_visible ? "Hide table" : "Show table"; }

void show_menu_bar(ViewerApp& app, PendingCommand& pending, const Palette& palette) {
    // The menus themselves keep the theme's own spacing and font.
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 menu_frame_padding = style.FramePadding;
    const ImVec2 menu_item_spacing = style.ItemSpacing;
    ImFont* title_font = font_for(FontFamily::Proportional, TITLE_FONT);
    ImFont* menu_font = ImGui::GetFont();

    const ImVec2 bar_pos = ImGui::GetWindowPos();
    const ImVec2 bar_size = ImGui::GetWindowSize();
    // The bar's line is the panel's full height: the text sits centred in it.
    ImGui::PushFont(title_font);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(menu_frame_padding.x, std::max((bar_size.y - TITLE_FONT) / 2, 0.0f)));
    // Opening a menu widens the spacing to twice its size around the title: the
    // highlight reaches TITLE_PAD_X beyond the text and TITLE_PAD_Y above and below.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(TITLE_PAD_X, 2 * TITLE_PAD_Y));
    ImGui::PushStyleColor(ImGuiCol_MenuBarBg, imcol(palette.surface));
    ImGui::PushStyleColor(ImGuiCol_Header, imcol(palette.surface_raised));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, imcol(palette.surface_raised));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, imcol(palette.surface_raised));
    if (ImGui::BeginMenuBar()) {
        const float bar_left = bar_ends().left;
        const float y = ImGui::GetCursorScreenPos().y;
        float x = bar_left + TITLE_PAD_X;  // where the next title's text starts
        for (const Menu& menu : MENUS) {
            const std::string title(menu.title);
            const float w = ImGui::CalcTextSize(title.c_str()).x;
            const ImVec2 hl_min(x - TITLE_PAD_X, bar_pos.y);
            const ImVec2 hl_max(x + w + TITLE_PAD_X, bar_pos.y + bar_size.y);
            const bool open_now = ImGui::IsPopupOpen(title.c_str());
            const bool pointed = ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(hl_min, hl_max);
            // BeginMenu moves its title half a spacing to the right.
            ImGui::SetCursorScreenPos(ImVec2(x - std::trunc(TITLE_PAD_X * 0.5f), y));
            ImGui::PushStyleColor(ImGuiCol_Text, imcol(open_now || pointed ? palette.text : palette.text_muted));
            const bool open = begin_menu(title.c_str());
            ImGui::PopStyleColor();
            if (!open) {
                record_widget(title, Response{0, hl_min, hl_max}, true);
            } else {
                ImGui::PushFont(menu_font);
                ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, menu_frame_padding);
                ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, menu_item_spacing);
                ImGui::PushStyleColor(ImGuiCol_Text, imcol(palette.text));
                ImGui::PushStyleColor(ImGuiCol_HeaderHovered, imcol(palette.surface_raised));
                ImGui::PushStyleColor(ImGuiCol_HeaderActive, imcol(palette.accent_weak));
                menu_contents(app, menu, pending, palette);
                ImGui::PopStyleColor(3);
                ImGui::PopStyleVar(2);
                ImGui::PopFont();
                ImGui::EndMenu();
                record_widget(title, Response{0, hl_min, hl_max}, true);
            }
            x += w + 2 * TITLE_PAD_X + TITLE_GAP;
        }
        ImGui::EndMenuBar();
    }
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(2);
    ImGui::PopFont();
}

}  // namespace rv
