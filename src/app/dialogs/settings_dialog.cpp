/*
 * Keeps an optional index into the device list in step with that list, and draws the settings
 * modal. The modal works on app.settings_edit, which the OpenSettings command fills from
 * app.settings, so nothing here writes the live settings; the caller acts on the returned flags.
 */
#include "src/app/dialogs/settings_dialog.h"

#include <array>

#include <imgui.h>

#include "src/app/viewer_app.h"

namespace rv {

void add_otdr_device(std::vector<OtdrDevice>& devices, std::optional<std::size_t>& selection) {
    OtdrDevice device;
    // Counted before push_back: with two devices in the list the new one gets number 3, and index
    // 2 becomes the selection.
    device.number = static_cast<std::uint32_t>(devices.size() + 1);
    device.name = "AQ1000";
    devices.push_back(device);
    selection = devices.size() - 1;
}

void delete_otdr_device(std::vector<OtdrDevice>& devices, std::optional<std::size_t>& selection) {
    // A missing or stale index changes nothing; erasing at or past the end would be undefined
    // behaviour.
    if (!selection || *selection >= devices.size()) return;
    devices.erase(devices.begin() + static_cast<std::ptrdiff_t>(*selection));
    // Later devices have moved down one place, so the old index would now name a different device,
    // or none.
    selection.reset();
}

void repair_device_selection(const std::vector<OtdrDevice>& devices, std::optional<std::size_t>& selection) {
    if (devices.empty()) {
        // Handled first because size() - 1 would wrap around on an empty list.
        selection.reset();
    } else if (selection && *selection >= devices.size()) {
        // Falls back to the last device: index 4 in a list of three becomes 2. A missing selection
        // stays missing.
        selection = devices.size() - 1;
    }
}

void settings_body(const Palette&, float, float, Settings&, SettingsTab, std::optional<std::size_t>&) {}

void settings_dialog(const Palette& palette, float width, float window_height, Settings& edit, SettingsTab& tab,
                     std::optional<std::size_t>& device_selection, DialogFlags& flags) {
    const DialogInfo& info = dialog_info(DialogKind::Settings);
    // The order must match the numeric values of SettingsTab, since index is cast to and from it.
    static constexpr std::array<std::string_view, 4> kTabs{"View", "Events", "Report", "OTDR"};
    int index = static_cast<int>(tab);
    standard_dialog(
        palette, width, info, info.title, flags,
        [&] {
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
    tab = static_cast<SettingsTab>(index);
}

DialogFlags show_settings_modal(ViewerApp& app, const Palette& palette) {
    const DialogInfo& info = dialog_info(DialogKind::Settings);
    const float window_height = ImGui::GetIO().DisplaySize.y;
    DialogFlags flags;
    show_modal(info.modal_id, info.width, palette, [&] {
        settings_dialog(palette, info.width, window_height, app.settings_edit, app.settings_tab, app.device_selection,
                        flags);
    });
    if (!flags.cancelled && modal_escape(info.modal_id)) flags.cancelled = true;
    return flags;
}

}  // namespace rv
