/*
 * Draws the settings dialog one ImGui frame at a time and writes each change straight into the
 * Settings object it is handed. show_settings_modal opens the modal and calls settings_dialog,
 * which gives standard_dialog one callback for the body and one for the footer; the body goes
 * through settings_body and settings_tabs to the groups of the chosen tab. On the OTDR tab the
 * list, the buttons and the fields share one optional index into the device vector, so that index
 * is repaired before they are drawn and checked again before the fields use it. The outcome of the
 * frame goes back to the caller in DialogFlags.
 */
#include "src/dialogs/settings_dialog.h"

#include <algorithm>
#include <array>
#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "src/ui/dialog_parts.h"
#include "src/ui/field_rows.h"
#include "src/ui/text_format.h"

#include "src/app/viewer_app.h"

namespace rv {

void add_otdr_device(std::vector<OtdrDevice>& devices, std::optional<std::size_t>& selection) {
    OtdrDevice device;
    // Taken before the push, so the first device of an empty list gets number 1.
    device.number = static_cast<std::uint32_t>(devices.size() + 1);
    device.name = "AQ1000";
    devices.push_back(device);
    // The list holds at least the new device here, so the subtraction cannot wrap.
    selection = devices.size() - 1;
}

void delete_otdr_device(std::vector<OtdrDevice>& devices, std::optional<std::size_t>& selection) {
    // Erasing at an index past the end would be undefined behaviour, so a stale selection is
    // turned away along with an absent one.
    if (!selection || *selection >= devices.size()) return;
    devices.erase(devices.begin() + static_cast<std::ptrdiff_t>(*selection));
    // The devices behind the gap have moved down by one: with index 1 of three deleted, the old
    // index 2 now sits at 1. Keeping the index would silently select that neighbour, and a second
    // Delete would remove it.
    selection.reset();
}

void repair_device_selection(const std::vector<OtdrDevice>& devices, std::optional<std::size_t>& selection) {
    // Must be tested first: size() - 1 on an empty list would wrap to a huge index. Otherwise a
    // selection of 5 among three devices becomes 2, and one within the list is left alone.
    if (devices.empty()) {
        selection.reset();
    } else if (selection && *selection >= devices.size()) {
        selection = devices.size() - 1;
    }
}

namespace {

constexpr TextStyle kRowLabel{FontFamily::Proportional, 12.0f};

// The label is what the combo box shows, the unit is the short text kept in Settings::unit and
// compared with it.
struct UnitItem {
    std::string_view label;
    std::string_view unit;
};
// unit_text picks entries by position (0 km, 1 m, 2 kft), so a change of order here needs the same
// change there.
constexpr std::array<UnitItem, 3> kUnits{{{"Kilometres (km)", "km"}, {"Metres (m)", "m"}, {"Kilofeet (kft)", "kft"}}};
constexpr std::array<std::string_view, 3> kPapers{"A4", "Letter", "A3"};

// Labels sit on the height of a combo box or a numeric row.
constexpr float kRowHeight = 28.0f;

// Any text other than "m" and "kft", an empty one included, reads as kilometres.
std::string_view unit_text(std::string_view unit) {
    if (unit == "m") return kUnits[1].label;
    if (unit == "kft") return kUnits[2].label;
    return kUnits[0].label;
}

void appearance_group(const Palette& palette, float g, Settings& edit) {
    group_box(palette, g, "Appearance", 10, [&] {
        row_label(palette, "Length unit", kRowHeight);
        ImGui::SameLine(0, 12);
        // end_combo belongs to a begin_combo that gave true, so it stays inside this branch.
        if (begin_combo(palette, "unit_combo", unit_text(edit.unit), 200)) {
            for (const UnitItem& item : kUnits) {
                if (combo_item(palette, item.label, edit.unit == item.unit)) edit.unit = item.unit;
            }
            end_combo();
        }
        row_label(palette, "Theme", 22);
        ImGui::SameLine(0, 14);
        // Both radios show the one flag edit.dark, the second one inverted, so exactly one of them
        // is drawn as chosen.
        if (painted_radio(palette, edit.dark, "Dark").clicked) edit.dark = true;
        ImGui::SameLine(0, 14);
        if (painted_radio(palette, !edit.dark, "Light").clicked) edit.dark = false;
    });
}

void display_group(const Palette& palette, float g, Settings& edit) {
    group_box(palette, g, "Display", 8, [&] {
        painted_checkbox(palette, edit.show_grid, "Show grid");
        painted_checkbox(palette, edit.events_as_points, "Events as points");
        painted_checkbox(palette, edit.show_cursors, "Cursors A / B");
        painted_checkbox(palette, edit.highlight_breaks, "Highlight breaks");
    });
}

// The label at the left of the group, the 200-wide numeric row at its right end.
void labelled_value_row(const Palette& palette, float g, std::string_view label, double& value,
                        const FieldSettings& settings) {
    // Read before the label is laid out, since that moves the cursor away from the row's left
    // edge.
    const float x0 = ImGui::GetCursorScreenPos().x;
    row_label(palette, label, kRowHeight);
    ImGui::SameLine(0, 12);
    // With x0 = 100 and g = 500 the numeric row starts at 400 and ends at 600, the group's right
    // edge. In a narrow group the max lets it start right after the label instead of on top of it.
    ImGui::SetCursorScreenPos(ImVec2(std::max(x0 + g - 200, ImGui::GetCursorScreenPos().x), ImGui::GetCursorScreenPos().y));
    field_row(palette, label, value, 200, settings);
}

void detection_group(const Palette& palette, float g, Settings& edit) {
    group_box(palette, g, "Detection", 10, [&] {
        labelled_value_row(palette, g, "Splice threshold, dB", edit.splice_threshold_db, fields::splice_threshold_db);
        labelled_value_row(palette, g, "Reflection floor, dB", edit.reflection_floor_db, fields::reflection_floor_db);
        labelled_value_row(palette, g, "End threshold, dB", edit.end_threshold_db, fields::end_threshold_db);
    });
}

void report_group(const Palette& palette, float g, Settings& edit) {
    group_box(palette, g, "Report", 10, [&] {
        row_label(palette, "Paper size", kRowHeight);
        ImGui::SameLine(0, 12);
        // The stored text itself is shown, so a paper size outside kPapers still appears, with no
        // item marked as chosen.
        if (begin_combo(palette, "paper_combo", edit.paper_size, 160)) {
            for (std::string_view paper : kPapers) {
                if (combo_item(palette, paper, edit.paper_size == paper)) edit.paper_size = paper;
            }
            end_combo();
        }
        painted_checkbox(palette, edit.detail_report, "Detail report");
        painted_checkbox(palette, edit.include_event_table, "Include event table");
    });
}

void otdr_device_list(const Palette& palette, Settings& edit, std::optional<std::size_t>& selection) {
    FramedRegion frame(std::nullopt, palette.border, 4.0f, {0, 0, 0, 0}, 596);
    // Without spacing the header and rows touch, and the list height computed below as 34 per row
    // comes out exactly.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    const std::array<ListCaption, 2> captions{{{"\u2116", 12}, {"DEVICE NAME", 48}}};
    list_header(palette, 594, 3, captions);
    std::vector<OtdrDevice>& devices = edit.otdr_devices;
    if (devices.empty()) {
        const ImVec2 o = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(594, 240));
        // The Dummy has reserved the empty area and moved the layout below it. The text is then
        // placed back inside that area, and this position is restored so that it does not shift
        // what follows.
        const ImVec2 resume = ImGui::GetCursorScreenPos();
        const std::string_view text = "No OTDR devices yet";
        const ImVec2 ts = text_size(kRowLabel, text);
        // Centres the text: one 114 wide starts (594 - 114) / 2 = 240 from the left.
        ImGui::SetCursorScreenPos(ImVec2(o.x + (594 - ts.x) / 2, o.y + (240 - ts.y) / 2));
        text_line(kRowLabel, palette.text_faint, text);
        ImGui::SetCursorScreenPos(resume);
    } else {
        const float rows = 34.0f * static_cast<float>(devices.size());
        ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
        // Three devices give a height of 102 and seven give 238; eight would need 272, so the
        // child stays at 240 and scrolls.
        ImGui::BeginChild("otdr_devices", ImVec2(594, std::min(rows, 240.0f)), false);
        // BeginChild has already painted the background, so the transparent colour can go before
        // the rows are drawn.
        ImGui::PopStyleColor();
        for (std::size_t i = 0; i < devices.size(); ++i) {
            const bool selected = selection == i;
            // An absent selection equals no index. The flag is read before the click is handled,
            // so a newly clicked row is highlighted from the next frame on.
            const Response row = list_row(palette, fmt::format("otdr_device_{}", i), 593, 34, selected);
            if (row.clicked) selection = i;
            // Shows the place in the list, not device.number, so the column runs 1, 2, 3 without
            // gaps even after a delete.
            row_text({FontFamily::Monospace, 11.0f}, selected ? palette.text : palette.text_faint, row, 12,
                     fmt::format("{}", i + 1));
            row_text({FontFamily::Monospace, 12.0f}, selected ? palette.text : palette.text_muted, row, 48,
                     truncate_with_ellipsis(otdr_device_label(devices[i]), 58));
        }
        // ImGui wants EndChild after each BeginChild, whatever BeginChild returned.
        ImGui::EndChild();
    }
    ImGui::PopStyleVar();
}

// The frameless Delete: danger while a device is selected, else text_faint and inert.
bool delete_button(const Palette& palette, bool enabled) {
    const TextStyle style{FontFamily::Proportional, 12.0f};
    const ImVec2 ts = text_size(style, "Delete");
    const ImVec2 size(std::max(ts.x + 18, 120.0f), std::max(ts.y + 10, 30.0f));
    const ImVec2 o = ImGui::GetCursorScreenPos();
    if (!enabled) ImGui::BeginDisabled();
    // The button is submitted in both states so that the layout stays the same. It paints nothing
    // itself, hence the text drawn below.
    const bool clicked = ImGui::InvisibleButton("Delete##otdr", size) && enabled;
    if (!enabled) ImGui::EndDisabled();
    record_last_item("Delete", enabled);
    draw_text(ImGui::GetWindowDrawList(), style, ImVec2(o.x + (size.x - ts.x) / 2, o.y + (size.y - ts.y) / 2),
              enabled ? palette.danger : palette.text_faint, "Delete");
    return clicked;
}

void otdr_device_buttons(const Palette& palette, Settings& edit, std::optional<std::size_t>& selection) {
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
    reserve_width(160);
    if (themed_button(palette, "+ Add").clicked) add_otdr_device(edit.otdr_devices, selection);
    // Add has already run, so a device added in this frame makes Delete active at once.
    if (delete_button(palette, selection.has_value())) delete_otdr_device(edit.otdr_devices, selection);
    ImGui::PopStyleVar();
    ImGui::EndGroup();
}

void otdr_device_field(const Palette& palette, std::string_view label, std::string& text) {
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const ImVec2 ts = text_size(kRowLabel, label);
    draw_text(ImGui::GetWindowDrawList(), kRowLabel, ImVec2(o.x, o.y + (24 - ts.y) / 2), palette.text_muted, label);
    // Text drawn through the draw list takes no room in the layout. This reserves 132 by 24 for
    // the label, so the edit boxes of all rows begin at the same x.
    ImGui::Dummy(ImVec2(132, 24));
    ImGui::SameLine(0, 14);
    // The ID is built from the label, so the labels on one screen must differ.
    const std::string id = "##device_" + std::string(label);
    framed_text_edit(palette, text, 600, std::nullopt, "", id);
}

void otdr_tab(const Palette& palette, float g, Settings& edit, std::optional<std::size_t>& selection) {
    // Comes before anything is drawn, as the index may be left over from a list that has since
    // become shorter.
    repair_device_selection(edit.otdr_devices, selection);
    ImGui::BeginGroup();
    otdr_device_list(palette, edit, selection);
    ImGui::SameLine(0, 14);
    otdr_device_buttons(palette, edit, selection);
    ImGui::EndGroup();
    vertical_gap(8);
    // Checked again because the buttons above may have removed the selected device in this frame.
    if (selection && *selection < edit.otdr_devices.size()) {
        // The reference holds for the whole block, since nothing below adds or removes devices.
        OtdrDevice& device = edit.otdr_devices[*selection];
        ImGui::BeginGroup();
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
        otdr_device_field(palette, "Device name", device.name);
        otdr_device_field(palette, "OTDR S/N", device.serial);
        otdr_device_field(palette, "Module", device.module);
        otdr_device_field(palette, "Module S/N", device.module_serial);
        otdr_device_field(palette, "Software", device.software);
        ImGui::PopStyleVar();
        ImGui::EndGroup();
    } else {
        wrapped_text(kRowLabel, palette.text_faint,
                     "Add an OTDR device to prefill model and serial information when creating traces or opening "
                     "SOR files.",
                     g);
    }
}

// The selected tab's groups, or the OTDR device list with its buttons and fields.
void settings_tabs(const Palette& palette, float g, Settings& edit, SettingsTab tab,
                   std::optional<std::size_t>& device_selection) {
    // A value outside the four cases draws nothing.
    switch (tab) {
        case SettingsTab::View:
            appearance_group(palette, g, edit);
            display_group(palette, g, edit);
            return;
        case SettingsTab::Events:
            detection_group(palette, g, edit);
            return;
        case SettingsTab::Report:
            report_group(palette, g, edit);
            return;
        case SettingsTab::Otdr:
            otdr_tab(palette, g, edit, device_selection);
            return;
    }
}

}  // namespace

void settings_body(const Palette& palette, float content_width, float window_height, Settings& edit,
                   SettingsTab tab, std::optional<std::size_t>& device_selection) {
    reserve_width(content_width);
    // Every tab gets the tallest tab's height, so that the centred dialog
    // keeps its tab row in place when another tab is chosen: the OTDR tab,
    // whose list and device fields reach the area's full height.
    const float height = std::clamp(window_height - 230, 220.0f, 440.0f);
    // A window 800 high gives 440 (570 is capped), 600 gives 370, and 400 gives 220 (170 is
    // raised).
    scroll_area(
        "settings_body", content_width, height,
        [&](float inner) {
            const float g = std::max(inner - 24, 40.0f);
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 12));
            settings_tabs(palette, g, edit, tab, device_selection);
            ImGui::PopStyleVar();
        },
        height);
}

void settings_dialog(const Palette& palette, float width, float window_height, Settings& edit, SettingsTab& tab,
                     std::optional<std::size_t>& device_selection, DialogFlags& flags) {
    const DialogInfo& info = dialog_info(DialogKind::Settings);
    static constexpr std::array<std::string_view, 4> kTabs{"View", "Events", "Report", "OTDR"};
    // standard_dialog works with a plain index, so the enumerators of SettingsTab must keep the
    // order of kTabs.
    int index = static_cast<int>(tab);
    standard_dialog(
        palette, width, info, info.title, flags,
        [&] {
            // Both callbacks read index at the time they run, not the older value in tab, so a tab
            // switched earlier in this call already decides the body and the note.
            settings_body(palette, content_width(info, width), window_height, edit, static_cast<SettingsTab>(index),
                          device_selection);
        },
        [&] {
            FooterSpec footer;
            footer.note = static_cast<SettingsTab>(index) == SettingsTab::Otdr ? SETTINGS_OTDR_NOTE : "";
            footer.primary = "Save";
            return footer;
        },
        kTabs, &index);
    // Copied back after the dialog has run, which carries the choice into the next frame.
    tab = static_cast<SettingsTab>(index);
}

DialogFlags show_settings_modal(ViewerApp& app, const Palette& palette) {
    const DialogInfo& info = dialog_info(DialogKind::Settings);
    const float window_height = ImGui::GetIO().DisplaySize.y;
    // Made anew on each call, so a Save or a close from an earlier frame is not reported twice.
    DialogFlags flags;
    show_modal(info.modal_id, info.width, palette, [&] {
        settings_dialog(palette, info.width, window_height, app.settings_edit, app.settings_tab, app.device_selection,
                        flags);
    });
    // Asked after the dialog's own content has run, and only when that has not cancelled already.
    if (!flags.cancelled && modal_escape(info.modal_id)) flags.cancelled = true;
    return flags;
}

}  // namespace rv
