#pragma once
// The painted controls that the main window and the dialogs share: buttons, a
// checkbox, a radio button, framed text fields, captions, a tab strip, the tool
// button and the dialog header and footer bands. Each is a function called once
// per frame in ImGui's current window: it lays itself out at the cursor, paints
// itself in the given Palette's colours and keeps no state between frames
// beyond ImGui's per-id memory.
//
// Labels follow ImGui's rule: the text before "##" is shown, the whole label is
// the id.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>

#include "src/ui/icons.h"
#include "src/theme/fonts.h"
#include "src/theme/palette.h"

namespace rv {

// What an interactive rectangle did this frame. `clicked` is a primary click or
// Enter/Space on the control that holds the keyboard focus.
struct Response {
    ImGuiID id = 0;
    ImVec2 min{0, 0};
    ImVec2 max{0, 0};
    bool hovered = false;
    bool clicked = false;
    bool changed = false;
    bool interactive = true;
};

enum class ToolButtonStyle : std::uint8_t { Normal = 0, Primary = 1, Danger = 2 };

// ---- buttons

// Stock-looking button: 12 pt label in text_secondary on surface_raised, 1 px
// border outline, radius 4, at least 34 x 30.
Response themed_button(const Palette& palette, std::string_view label);

// Filled button: 13 pt "display" label in `text` on `fill`, no outline,
// radius 5, at least 82 x 34.
Response solid_button(Rgba fill, Rgba text, std::string_view label);

// Frameless "Cancel": 13 pt label in `text`, at least 64 x 34. `id` keeps two
// Cancel buttons in one window apart.
Response cancel_button(Rgba text, std::string_view id = "Cancel");

// ---- choice controls

// Checkbox with a 15 x 15 painted box; a click inverts `value` and marks the
// response changed in the same frame.
Response painted_checkbox(const Palette& palette, bool& value, std::string_view label);

// Radio button; changes nothing itself: the caller selects its value when the
// response is clicked.
Response painted_radio(const Palette& palette, bool selected, std::string_view label);

// ---- text fields and labels

// Single-line field in a frame of total width `width`: 12 pt monospace text,
// `hint` in text_faint when empty, `unit` (if any) at the right end.
Response framed_text_edit(const Palette& palette, std::string& text, float width,
                          std::optional<std::string_view> unit, std::string_view hint,
                          std::string_view id = "##text");

// Call right after a text field: when the field took the keyboard focus in this
// frame other than by a click (a focus request, Tab), its whole text is
// selected, so that typing replaces it; a click places the caret as usual.
void select_all_when_focused(const Response& field);

// A column of `width`: field_label in text_faint, 5 of space, framed_text_edit
// with the id "##" + label, so that each field is told apart by its label. When
// the window lays out nothing (collapsed, clipped), gives a non-interactive
// response under the id of "noop-" + label.
Response labelled_text_field(const Palette& palette, std::string_view label, std::string& text,
                             float width, std::optional<std::string_view> unit,
                             std::string_view hint);

// The text in ASCII upper case, 11 pt "display".
void field_label(Rgba colour, std::string_view text);
// The text in ASCII upper case, 10 pt "display".
void section_caption(Rgba colour, std::string_view text);
// A unit text, 10 pt monospace, text_faint.
void unit_label(std::string_view unit, const Palette& palette);

// ---- bands and strips

// A full-width row of tabs on `surface`; clicking tab i sets `selected` to i.
// An index past the last tab shows none selected.
void tab_strip(const Palette& palette, std::span<const std::string_view> labels, int& selected);

// 56 x 48 toolbar button with an 18 x 18 icon above a 10.5 pt label.
Response tool_button(const Palette& palette, std::string_view label, IconKind icon,
                     ToolButtonStyle style);

// The header band of a dialog: logo tile, title, optional subtitle, close box.
// Returns true when the close box was clicked. Draws with no item spacing; the
// dialog frame keeps the spacing at 0 for what follows.
bool dialog_header(const Palette& palette, std::string_view title, std::string_view subtitle);

// The 26 x 26 close box of the header.
Response header_close_button(const Palette& palette);

struct FooterClicks {
    bool cancel = false;
    bool primary = false;
};

// Separator line, then a band with the note at the left and, at the right, the
// primary button (solid accent when enabled, greyed and inert when not) and
// Cancel. The enabled primary takes the keyboard focus while nothing holds it.
FooterClicks dialog_footer(const Palette& palette, std::string_view note,
                           std::string_view primary, bool show_cancel, bool primary_enabled);

// True when no pop-up is open, some control holds the keyboard focus and Enter
// was pressed this frame.
bool enter_pressed();

// ---- shared by the dialog frame and the prompts

// True when any pop-up (combo list, menu, context menu) is open.
bool any_popup_open();

// True when the key went down this frame (Enter counts the keypad Enter too).
bool key_pressed(ImGuiKey key);

// Call right after Begin: stops ImGui's keyboard navigation from handing the
// focus of a freshly shown window to its first control, so that the focus
// stays free for the control that is meant to take it (a dialog's default
// button) and a disabled default leaves it free.
void suppress_default_nav_focus();

// Gives the keyboard focus to the last drawn control when no control holds it.
void take_focus_if_free(ImGuiID id);

// Places unit_label at the right end of a row that starts at `row_origin`, is
// `row_width` wide and `row_height` high, centred vertically.
void unit_at_row_end(const Palette& palette, std::string_view unit, ImVec2 row_origin, float row_width,
                     float row_height);

// Tells the layout observer, when one is set, of a control under `label`.
void record_widget(std::string_view label, const Response& response, bool enabled);

// Text measured and drawn at an exact size in a font family.
struct TextStyle {
    FontFamily family = FontFamily::Proportional;
    float size = 13.0f;
};
ImVec2 text_size(TextStyle style, std::string_view text);
// `text` cut to fit `width` in `style`: the longest prefix (whole characters)
// followed by "…"; unchanged when it fits.
std::string fit_with_ellipsis(TextStyle style, std::string_view text, float width);
void draw_text(ImDrawList* painter, TextStyle style, ImVec2 pos, Rgba colour, std::string_view text);

// Which point of a text's box is placed: the middle of its left edge, of its
// right edge, or its centre.
enum class TextAnchor : std::uint8_t { Left, Right, Centre };
// Draws `text` with that point of its box at `at`.
void draw_text_at(ImDrawList* painter, TextStyle style, ImVec2 at, TextAnchor anchor, Rgba colour,
                  std::string_view text);

// One crisp 1-pixel line: the pixel row from x0 to x1 whose top is y, or the
// pixel column from y0 to y1 whose left is x (y and x taken to whole pixels).
// Pixels here are device pixels and a line is a point wide in whole device
// pixels (src/ui/device_pixels.h).
void pixel_row(ImDrawList* painter, float x0, float x1, float y, Rgba colour);
void pixel_column(ImDrawList* painter, float x, float y0, float y1, Rgba colour);
// A rectangle taken to whole pixels (each corner rounded to the nearest), and
// its 1-pixel outline on the outermost pixel rows and columns: an outline on a
// fractional rectangle is smeared over two rows or columns at half contrast.
struct PixelBox {
    ImVec2 min{0, 0};
    ImVec2 max{0, 0};
};
PixelBox whole_pixels(ImVec2 min, ImVec2 max);
void pixel_outline(ImDrawList* painter, PixelBox box, Rgba colour, float radius = 0.0f,
                   ImDrawFlags corners = ImDrawFlags_RoundCornersAll);
// A text item at the cursor, laid out like ImGui::TextUnformatted.
void text_line(TextStyle style, Rgba colour, std::string_view text);
// A text item wrapped to `wrap_width`.
void wrapped_text(TextStyle style, Rgba colour, std::string_view text, float wrap_width);

// ---- lists

// The fill of a list row from `min` to `max`: while `selected`, accent_weak with
// a 3-wide accent bar along the row's left edge; while only `hovered`,
// surface_raised; otherwise none.
void row_fill(ImDrawList* painter, ImVec2 min, ImVec2 max, bool selected, bool hovered, const Palette& palette);

// ---- menus

// ImGui's BeginMenu, top-level or a submenu, with the menus' margin around its
// items; true while the menu is open (then call ImGui::EndMenu).
bool begin_menu(const char* label);

// ---- hover texts

// A hover text beside the pointer, with the menus' margin on all four sides of
// its contents (the windows' own margin is 0). Call while the thing it explains
// is pointed at; `body` lays the contents out.
void begin_hover_text();
void end_hover_text();
template <class Body>
void hover_box(Body&& body) {
    begin_hover_text();
    body();
    end_hover_text();
}
// A hover text of one line, or wrapped at `wrap_width` when that is above 0
// (a text narrower than it stays one line).
void hover_text(TextStyle style, Rgba colour, std::string_view text, float wrap_width = 0);

// Lays out what follows inside a frame with a fill, an outline, a radius and
// inner margins; the fill is painted behind the contents once their size is
// known. `width` fixes the outer width (0: as wide as the contents).
class FramedRegion {
public:
    struct Margins {
        float left = 0, right = 0, top = 0, bottom = 0;
    };
    FramedRegion(std::optional<Rgba> fill, std::optional<Rgba> stroke, float radius, Margins margins,
                 float width, ImDrawFlags corners = ImDrawFlags_RoundCornersAll);
    ~FramedRegion();
    FramedRegion(const FramedRegion&) = delete;
    FramedRegion& operator=(const FramedRegion&) = delete;
    // Width available inside the margins.
    float inner_width() const { return inner_width_; }
    // The outline drawn when the region closes (none: no outline).
    void set_stroke(std::optional<Rgba> stroke) { stroke_ = stroke; }
    ImVec2 origin() const { return origin_; }

private:
    ImDrawListSplitter splitter_;
    ImDrawList* painter_ = nullptr;
    ImVec2 origin_;
    std::optional<Rgba> fill_;
    std::optional<Rgba> stroke_;
    float radius_ = 0;
    ImDrawFlags corners_ = ImDrawFlags_RoundCornersAll;
    Margins margins_;
    float width_ = 0;
    float inner_width_ = 0;
};

// ---- observing the layout

// Hears of every painted control (the label it shows, or its id label, with its
// rectangle and id) and of every text line as they are laid out. The program
// sets none; tests set a recorder to find controls by their labels.
class LayoutObserver {
public:
    virtual ~LayoutObserver() = default;
    virtual void control(std::string_view label, const Response& response, bool enabled) = 0;
    virtual void text(std::string_view text) = 0;
};

// Sets the observer that hears of what is laid out (null: none).
void set_layout_observer(LayoutObserver* observer);

}  // namespace rv
