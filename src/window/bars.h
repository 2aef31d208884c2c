#pragma once
// The four bands of the main window: the title bar (drag area, title, window
// buttons), the menu bar, the toolbar and the status bar. Each fills the panel
// window the per-frame update opened for it. Controls that run an operation
// store a command in the frame's pending slot (a later store replaces an
// earlier one); controls that only change what is shown act on the app at once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/app/commands.h"
#include "src/toolkit/imgui_internals.h"
#include "src/ui/widgets.h"

namespace rv {

struct ViewerApp;
struct Trace;

// The command a menu item or toolbar button stored in this frame.
using PendingCommand = std::optional<CommandRequest>;

// ---- title bar

// "— " and the selected trace's display name (with " *" while modified), or
// "— No trace open".
std::string title_text(const ViewerApp& app);

// The whole title bar: drag area (drag moves, double click maximises or
// restores), logo, name, title text and the three window buttons. Close asks
// through ViewerApp::request_exit.
void show_title_bar(ViewerApp& app, const Palette& palette);

enum class WindowButtonKind : std::uint8_t { Minimise = 0, Maximise = 1, Close = 2 };

// One 26 x 24 window button with its glyph; the close button turns red when hovered.
Response window_button(const Palette& palette, WindowButtonKind kind);

// ---- menu bar

// The seven menus. Items that run an operation store their command in
// `pending`; the View switches, the theme item and the table item change the
// app at once (the theme item also writes the settings file).
void show_menu_bar(ViewerApp& app, PendingCommand& pending, const Palette& palette);

// "Use light theme" while the dark look is on, else "Use dark theme".
std::string_view theme_item_label(bool dark);
// "Hide table" while the event table is shown, else "Show table".
std::string_view table_item_label(bool table_visible);

// ---- toolbar

// The tool buttons, the zoom read-out and the trace badge.
void show_toolbar(ViewerApp& app, PendingCommand& pending, const Palette& palette);

// 7 of space, a 1 x 30 bar in `colour`, 7 of space.
void toolbar_separator(Rgba colour);

// "1:1" with no trace selected or a zoom factor up to 1.0005; "1:{:.1f}" below
// 10; otherwise "1:{}" of the factor rounded. The factor is 1 / visible width.
std::string zoom_readout_text(const ViewerApp& app);

// The trace badge's text and hover text: "NO TRACE" without a trace; "CKSUM OK"
// when the trace's checksum is verified (checksum_ok); otherwise "CKSUM —" with
// the hover text "Checksum not verified: the stored value matches no known variant.".
struct TraceBadge {
    std::string_view text;
    std::string_view hover;  // empty: none
    bool verified = false;   // drawn in the success colours
};
TraceBadge trace_badge_of(const Trace* trace);

// ---- status bar

// The status line (or the default text when it is empty) at the left, the
// supported formats at the right.
void show_status_bar(const ViewerApp& app, const Palette& palette);

inline constexpr const char* STATUS_FORMATS_TEXT = "SR-4731 \u00b7 TC \u00b7 MSOR \u00b7 CSOR \u00b7 TST";

// ---- shared

// Puts the cursor at screen x `x`, with its y such that an item `height` high
// is centred vertically in the current (panel) window.
void place_centred(float x, float height);

// The screen x of the current (panel) window's left and right ends inside its margins.
struct BarEnds {
    float left = 0;
    float right = 0;
};
BarEnds bar_ends();

// A rectangle `size` at the cursor with click sense (pressed on release, or as
// `options` say), laid out as one item and recorded for tests under its label.
Response click_area(std::string_view id_label, ImVec2 size, toolkit::PressOptions options = {});

}  // namespace rv
