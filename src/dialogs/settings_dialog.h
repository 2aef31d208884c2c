#pragma once
// The Settings dialog: edits the copy app.settings_edit on four tabs (View,
// Events, Report, OTDR devices). It never writes the settings file itself.
//
// How the per-frame update uses it, while app.settings_open is set:
//   DialogFlags f = show_settings_modal(app, palette);
//   f.cancelled: close, the copy dropped; f.applied (Save or Enter):
//   app.save_settings_edit() (the copy becomes the settings and is written;
//   when the write fails the dialog stays open with the copy).
#include <cstddef>
#include <optional>

#include "core/settings/settings.h"
#include "src/app/dialog_state.h"
#include "src/ui/dialog_frame.h"

namespace rv {

struct ViewerApp;

// The footer note while the OTDR tab is shown (else none).
inline constexpr const char* SETTINGS_OTDR_NOTE =
    "Instrument catalogue is stored per device and prefilled when opening SOR files.";

// The frame function inside the dialog window `width` wide: header, the four
// tabs bound to `tab`, the body, the footer. Edits `edit`, `tab` and
// `device_selection` only; sets flags.cancelled and flags.applied.
void settings_dialog(const Palette& palette, float width, float window_height, Settings& edit, SettingsTab& tab,
                     std::optional<std::size_t>& device_selection, DialogFlags& flags);

// The body: a scroll area with the selected tab, clamp(window height - 230,
// 220, 440) high whatever the tab (the tallest tab's height).
void settings_body(const Palette& palette, float content_width, float window_height, Settings& edit,
                   SettingsTab tab, std::optional<std::size_t>& device_selection);

// OTDR list editing, as the tab's buttons do it. Add appends a device numbered
// one more than the devices before it, named "AQ1000", and selects it.
void add_otdr_device(std::vector<OtdrDevice>& devices, std::optional<std::size_t>& selection);
// Delete removes the selected device (nothing without one) and clears the
// selection; the other devices keep their numbers.
void delete_otdr_device(std::vector<OtdrDevice>& devices, std::optional<std::size_t>& selection);
// No devices: no selection; a selection at or past the end becomes the last device.
void repair_device_selection(const std::vector<OtdrDevice>& devices, std::optional<std::size_t>& selection);

// The modal area "settings_modal" with the frame function on app.settings_edit,
// app.settings_tab and app.device_selection; Escape maps to the close box.
DialogFlags show_settings_modal(ViewerApp& app, const Palette& palette);

}  // namespace rv
