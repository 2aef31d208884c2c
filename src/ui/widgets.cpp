/*
 * Paints buttons, choice controls, text fields, tabs and dialog bands on ImGui's draw lists,
 * leaving ids, layout and input to ImGui and the toolkit layer. A pressable control goes through
 * interact, which claims its space, settles the click and reports it to the layout observer; the
 * control is then painted from the returned Response. Text is measured by text_size and drawn by
 * draw_text in the same style, so that centring and truncation agree. Bands and boxes are built in
 * a FramedRegion, which paints its fill when it is destroyed, so its scope decides when the size
 * is final.
 */
#include "src/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <map>

#include <imgui_stdlib.h>

#include "core/text/text.h"
#include "src/ui/device_pixels.h"
#include "src/ui/text_format.h"
#include "src/theme/theme.h"
#include "src/toolkit/imgui_internals.h"

namespace rv {

namespace {


ImVec4 col4(Rgba c) { return ImGui::ColorConvertU32ToFloat4(imcol(c)); }

// The part of an ImGui label that is shown: everything before "##".
std::string_view shown(std::string_view label) { return label.substr(0, label.find("##")); }

// Code points, for the tab widths.
std::size_t characters(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a character, so counting the others counts code points:
    // "µs" has three bytes and two characters.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

// Not owned: set_layout_observer stores the caller's pointer, and null turns reports off. An
// observer has to stay alive until it is replaced or cleared, since controls call it while they
// are drawn.
LayoutObserver* g_observer = nullptr;

void record_text(std::string_view text) {
    if (g_observer != nullptr) g_observer->text(text);
}

void record(std::string_view label, const Response& r, bool enabled) {
    if (g_observer != nullptr) g_observer->control(label, r, enabled);
}

// Space, and for push buttons Enter, on the control holding the keyboard focus
// presses it. ImGui's own navigation only maps Space, and only while its
// keyboard navigation is on; the dialogs' default buttons must answer Enter in
// every setup. A focused checkbox, radio or tab ignores Enter, which belongs to
// the dialog: ticking a box and pressing Enter must not untick it again.
enum class Keys : std::uint8_t { SpaceAndEnter, SpaceOnly };

// An id of 0 is ruled out first, because a focused id of 0 means that no control holds the focus.
// While a popup is open the keys are left to it, even if the control behind it still has the
// focus.
bool keyboard_activated(ImGuiID id, Keys keys) {
    if (id == 0 || toolkit::focused_id() != id || any_popup_open()) return false;
    return key_pressed(ImGuiKey_Space) || (keys == Keys::SpaceAndEnter && key_pressed(ImGuiKey_Enter));
}

// Allocates `size` at the cursor with click sense under `id_label`.
Response interact(std::string_view id_label, ImVec2 size, bool enabled = true,
                  Keys keys = Keys::SpaceAndEnter) {
    Response r;
    // The id comes from the whole label, "##" part included, so two controls that show the same
    // words can be told apart by what follows it.
    r.id = ImGui::GetID(id_label.data(), id_label.data() + id_label.size());
    r.min = ImGui::GetCursorScreenPos();
    r.max = ImVec2(r.min.x + size.x, r.min.y + size.y);
    r.interactive = enabled;
    // BeginDisabled and EndDisabled hang on the same flag, so the pair stays balanced; ImGui needs
    // that to restore its state.
    if (!enabled) ImGui::BeginDisabled();
    const toolkit::Press press = toolkit::pressable_item(r.id, size);
    r.clicked = press.clicked;
    r.hovered = press.hovered;
    // Keys count only for an item that was added in this frame. This step can add a click but does
    // not take away one made with the mouse.
    if (press.added && enabled && keyboard_activated(r.id, keys)) r.clicked = true;
    if (!enabled) {
        ImGui::EndDisabled();
        // Cleared whatever the toolkit reported, so that callers can test clicked and hovered
        // without looking at enabled.
        r.clicked = false;
        r.hovered = false;
    }
    // The observer gets the visible words. A label like "##header_close" shows none, so it is
    // reported whole.
    record(shown(id_label).empty() ? id_label : shown(id_label), r, enabled);
    return r;
}

ImVec2 centred(ImVec2 centre, ImVec2 size) {
    return ImVec2(centre.x - size.x / 2, centre.y - size.y / 2);
}

// These styles also serve to measure text: footer_buttons uses the solid and cancel styles to work
// out button widths before the buttons are drawn.
constexpr TextStyle kButtonText{FontFamily::Proportional, 12.0f};
constexpr TextStyle kSolidText{FontFamily::Display, 13.0f};
constexpr TextStyle kCancelText{FontFamily::Proportional, 13.0f};

// A painted push button: fill, optional outline, centred label.
Response painted_button(std::string_view label, TextStyle style, std::optional<Rgba> fill,
                        std::optional<Rgba> outline, Rgba text, float radius, ImVec2 min_size,
                        bool enabled) {
    const std::string_view visible = shown(label);
    const ImVec2 ts = text_size(style, visible);
    // Leaves 9 points at the sides of the text and 5 above and below, but not less than min_size.
    // A label of 70 by 14 with a minimum of 34 by 30 gives a button of 88 by 30.
    const ImVec2 size(std::max(ts.x + 18.0f, min_size.x), std::max(ts.y + 10.0f, min_size.y));
    const Response r = interact(label, size, enabled);
    ImDrawList* painter = ImGui::GetWindowDrawList();
    // Only the painted box is rounded. The click area and the centre of the label keep the
    // rectangle from interact.
    const PixelBox box = whole_pixels(r.min, r.max);
    if (fill) painter->AddRectFilled(box.min, box.max, imcol(*fill), radius);
    if (outline) pixel_outline(painter, box, *outline, radius);
    const ImVec2 c((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2);
    draw_text(painter, style, centred(c, ts), text, visible);
    return r;
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

bool any_popup_open() {
    // With both flags the question is whether some popup is open at whichever level of the popup
    // stack, not whether a given one is.
    return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}

// The false passed to IsKeyPressed turns off key repeat, so a key held down counts once and does
// not press a button over and over.
bool key_pressed(ImGuiKey key) {
    auto down = [](ImGuiKey k) {
        const int index = ImGui::GetKeyIndex(k);
        return index >= 0 && index < 512 && ImGui::IsKeyPressed(index, false);
    };
    // ImGui treats the keypad's Enter as a key of its own, so it has to be asked for separately.
    if (key == ImGuiKey_Enter) return down(ImGuiKey_Enter) || down(ImGuiKey_KeyPadEnter);
    return down(key);
}

void suppress_default_nav_focus() { toolkit::drop_default_focus(); }

// footer_buttons calls this in every frame that draws an enabled primary button. The test for a
// focused id of 0 keeps it from pulling the focus out of a field the user has moved to.
void take_focus_if_free(ImGuiID id) {
    if (id != 0 && toolkit::focused_id() == 0) toolkit::focus(id);
}

// ImGui reads a null end as "up to the NUL", so an empty view must still point
// somewhere: an empty view without data would be read from address 0.
namespace {
std::string_view non_null(std::string_view text) { return text.data() ? text : std::string_view("", 0); }
}  // namespace

// Passing the end pointer lets a view without a closing NUL be measured. The wrap width of 0 means
// no wrapping, so only line breaks in the text start a new line.
ImVec2 text_size(TextStyle style, std::string_view text) {
    text = non_null(text);
    ImFont* font = font_for(style.family, style.size);
    return font->CalcTextSizeA(style.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
}

std::string fit_with_ellipsis(TextStyle style, std::string_view text, float width) {
    if (text_size(style, text).x <= width) return std::string(text);
    // The width grows with the kept characters: the largest limit that fits.
    std::size_t lo = 1;  // "…" alone
    // The limit that keeps the whole text, which the test above has just found too wide. From here
    // on hi stands for a limit that does not fit.
    std::size_t hi = characters(text);
    // Halves the gap until lo and hi are neighbours. With 10 characters and room for a limit of 6,
    // the pair goes (1, 10), (5, 10), (5, 7), (6, 7), and the result is five characters and "…".
    // The starting lo is not measured, so a very narrow width still gives "…".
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

void draw_text(ImDrawList* painter, TextStyle style, ImVec2 pos, Rgba colour, std::string_view text) {
    text = non_null(text);
    painter->AddText(font_for(style.family, style.size), style.size, pos, imcol(colour), text.data(),
                     text.data() + text.size());
}

// The y of `at` is the middle of the text, whatever the anchor. Text 40 wide anchored Right at x =
// 200 starts at 160, and anchored Centre at 180.
void draw_text_at(ImDrawList* painter, TextStyle style, ImVec2 at, TextAnchor anchor, Rgba colour,
                  std::string_view text) {
    const ImVec2 size = text_size(style, text);
    float x = at.x;
    if (anchor == TextAnchor::Right) x -= size.x;
    if (anchor == TextAnchor::Centre) x -= size.x / 2;
    draw_text(painter, style, ImVec2(x, at.y - size.y / 2), colour, text);
}

void pixel_row(ImDrawList* painter, float x0, float x1, float y, Rgba colour) {
    // A filled rectangle covers exactly the pixels it spans; a 1-wide line
    // through a pixel boundary would be spread over two rows at half strength.
    const float top = floor_to_device(y);
    // Only the row's height is fitted to device pixels; x0 and x1 are used as given.
    painter->AddRectFilled(ImVec2(x0, top), ImVec2(x1, top + device_line_width()), imcol(colour));
}

// The upright counterpart of pixel_row: x is moved down to a device pixel, while y0 and y1 are
// used as given.
void pixel_column(ImDrawList* painter, float x, float y0, float y1, Rgba colour) {
    const float left = floor_to_device(x);
    painter->AddRectFilled(ImVec2(left, y0), ImVec2(left + device_line_width(), y1), imcol(colour));
}

// Edges are rounded one by one, not as a corner and a size, so two boxes that share an edge still
// share it afterwards.
PixelBox whole_pixels(ImVec2 min, ImVec2 max) {
    return {ImVec2(round_to_device(min.x), round_to_device(min.y)),
            ImVec2(round_to_device(max.x), round_to_device(max.y))};
}

void pixel_outline(ImDrawList* painter, PixelBox box, Rgba colour, float radius, ImDrawFlags corners) {
    // ImGui strokes through points half a point inside the corners it is
    // given; moved so that the stroke covers the outermost whole device pixels.
    const float width = device_line_width();
    // For a line width of 1 the inset is 0. For 0.5 it is -0.25: with ImGui's half point the
    // stroke's centre then lies 0.25 inside the box, and the stroke covers 0 to 0.5.
    const float inset = width / 2 - 0.5f;
    const DeviceFringe fringe(painter);
    painter->AddRect(ImVec2(box.min.x + inset, box.min.y + inset), ImVec2(box.max.x - inset, box.max.y - inset),
                     imcol(colour), radius, corners, width);
}

void text_line(TextStyle style, Rgba colour, std::string_view text) {
    // Reported before the space is claimed, so the observer also learns of a line that is then not
    // drawn.
    record_text(text);
    // Read before add_space claims room at the cursor, because the text is drawn at the corner
    // where that room begins.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    if (!toolkit::add_space(text_size(style, text))) return;
    draw_text(ImGui::GetWindowDrawList(), style, pos, colour, text);
}

void wrapped_text(TextStyle style, Rgba colour, std::string_view text, float wrap_width) {
    record_text(text);
    text = non_null(text);
    ImFont* font = font_for(style.family, style.size);
    const char* b = text.data();
    const char* e = b + text.size();
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // Measured with the same font and wrap width as the drawing below, so the height claimed is
    // that of the lines drawn.
    if (!toolkit::add_space(font->CalcTextSizeA(style.size, FLT_MAX, wrap_width, b, e))) return;
    ImGui::GetWindowDrawList()->AddText(font, style.size, pos, imcol(colour), b, e, wrap_width);
}

// ---------------------------------------------------------------- lists

void row_fill(ImDrawList* painter, ImVec2 min, ImVec2 max, bool selected, bool hovered, const Palette& palette) {
    // Selection wins over hover, so a selected row looks the same under the pointer. The 3 point
    // bar comes second, to lie on top of the weaker fill.
    if (selected) {
        painter->AddRectFilled(min, max, imcol(palette.accent_weak));
        painter->AddRectFilled(min, ImVec2(min.x + 3.0f, max.y), imcol(palette.accent));
    } else if (hovered) {
        painter->AddRectFilled(min, max, imcol(palette.surface_raised));
    }
}

// ---------------------------------------------------------------- menus

bool begin_menu(const char* label) {
    // The menu's window takes its margin when it begins.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(MENU_MARGIN, MENU_MARGIN));
    // The margin is popped whether or not the menu is open. Only after a true result does the
    // caller have to call ImGui::EndMenu.
    const bool open = ImGui::BeginMenu(label);
    ImGui::PopStyleVar();
    return open;
}

// ---------------------------------------------------------------- hover texts

void begin_hover_text() {
    // The window takes its margin when it begins.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(MENU_MARGIN, MENU_MARGIN));
    // A call has to be paired with end_hover_text, which closes the window opened here. The margin
    // is popped straight after, so windows begun inside do not inherit it.
    ImGui::BeginTooltip();
    ImGui::PopStyleVar();
}

void end_hover_text() { ImGui::EndTooltip(); }

void hover_text(TextStyle style, Rgba colour, std::string_view text, float wrap_width) {
    hover_box([&] {
        // A wrap width of 0 or less asks for text that breaks only where it has line breaks of its
        // own.
        if (wrap_width > 0) {
            wrapped_text(style, colour, text, wrap_width);
        } else {
            text_line(style, colour, text);
        }
    });
}

// ---------------------------------------------------------------- framed region

// The contents go to channel 1 while the fill waits for their size on channel 0.
// The region is one ImGui group, so it lays out like any single item.
FramedRegion::FramedRegion(std::optional<Rgba> fill, std::optional<Rgba> stroke, float radius,
                           Margins margins, float width, ImDrawFlags corners)
    : painter_(ImGui::GetWindowDrawList()),
      fill_(fill),
      stroke_(stroke),
      radius_(radius),
      corners_(corners),
      margins_(margins),
      width_(width) {
    // The split comes before the contents are painted, so that they land in channel 1 and leave
    // channel 0 free for the fill.
    splitter_.Split(painter_, 2);
    splitter_.SetCurrentChannel(painter_, 1);
    ImGui::BeginGroup();
    origin_ = ImGui::GetCursorScreenPos();
    // An outline takes one point inside the box on each side; without one, the contents move out
    // by that point. The destructor works it out the same way, and the two must agree or the
    // indent would not be undone in full.
    const float s = stroke_ ? 1.0f : 0.0f;
    const float outer = width_ > 0 ? width_ : ImGui::GetContentRegionAvail().x;
    // A width of 200 with side margins of 8 and an outline leaves 182, the "width - 18" that
    // framed_text_edit counts on. A box narrower than its margins gives 0, not a negative width.
    inner_width_ = std::max(outer - margins_.left - margins_.right - 2 * s, 0.0f);
    // The indent makes every new line inside start at the left margin, not
    // only the first.
    ImGui::Indent(s + margins_.left);
    // Indent moves the cursor sideways only, so the top margin has to be set here.
    ImGui::SetCursorScreenPos(ImVec2(origin_.x + s + margins_.left, origin_.y + s + margins_.top));
}

FramedRegion::~FramedRegion() {
    const float s = stroke_ ? 1.0f : 0.0f;
    // Asked before EndGroup, while the content reach is still that of this region. A fixed width
    // settles the right edge; the height follows the contents in either case.
    const ImVec2 content = toolkit::content_max();
    const ImVec2 max(width_ > 0 ? origin_.x + width_ : content.x + margins_.right + s,
                     content.y + margins_.bottom + s);
    // Makes the margins and the outline part of the group. tab_strip and dialog_header read the
    // last item's rectangle after their region is gone and rely on it being the full band.
    toolkit::extend_content(max);
    ImGui::Unindent(s + margins_.left);
    ImGui::EndGroup();
    // Merge puts channel 0 beneath channel 1. Painted in channel 1, the fill would cover the
    // contents already there.
    splitter_.SetCurrentChannel(painter_, 0);
    const PixelBox box = whole_pixels(origin_, max);
    if (fill_) painter_->AddRectFilled(box.min, box.max, imcol(*fill_), radius_, corners_);
    if (stroke_) pixel_outline(painter_, box, *stroke_, radius_, corners_);
    splitter_.Merge(painter_);
}

// ---------------------------------------------------------------- buttons

Response themed_button(const Palette& palette, std::string_view label) {
    return painted_button(label, kButtonText, palette.surface_raised, palette.border,
                          palette.text_secondary, 4.0f, ImVec2(34, 30), true);
}

Response solid_button(Rgba fill, Rgba text, std::string_view label) {
    return painted_button(label, kSolidText, fill, std::nullopt, text, 5.0f, ImVec2(82, 34), true);
}

Response cancel_button(Rgba text, std::string_view id) {
    std::string label = "Cancel";
    // An id of "export" gives "Cancel##export", which still shows "Cancel" but has its own ImGui
    // id. Cancel buttons in the same id scope need different ids.
    if (id != "Cancel") label.append("##").append(id);
    return painted_button(label, kCancelText, std::nullopt, std::nullopt, text, 0.0f, ImVec2(64, 34),
                          true);
}

// ---------------------------------------------------------------- choice controls

Response painted_checkbox(const Palette& palette, bool& value, std::string_view label) {
    const std::string_view visible = shown(label);
    const ImVec2 ts = text_size(kButtonText, visible);
    // 21 is the 15 wide box and a gap of 6. The label is part of the click area.
    Response r = interact(label, ImVec2(ts.x + 21, 22), true, Keys::SpaceOnly);
    // Flipped before painting, so the box shows the new value in the frame of the click.
    if (r.clicked) {
        value = !value;
        r.changed = true;
    }
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const float cy = (r.min.y + r.max.y) / 2;
    // Centred to the nearest whole pixel, so that the outline stays crisp.
    const PixelBox box = whole_pixels(ImVec2(r.min.x, cy - 7.5f), ImVec2(r.min.x + 15, cy + 7.5f));
    const ImVec2 box_min = box.min;
    // Counted from the rounded corner instead of taken from box.max, so the box measures 15 by 15
    // whichever way its far edges were rounded.
    const ImVec2 box_max(box.min.x + 15, box.min.y + 15);
    if (value) {
        painter->AddRectFilled(box_min, box_max, imcol(palette.accent), 3.0f);
        pixel_outline(painter, {box_min, box_max}, palette.accent, 3.0f);
        const float cx = box_min.x + 7.5f;
        const float my = box_min.y + 7.5f;
        // The tick as offsets from the box's centre: from the left, down to its low point 3 below
        // the centre, then up to the right, 3 above it.
        const ImVec2 mark[3] = {{cx - 3.6f, my + 0.2f}, {cx - 0.8f, my + 3.0f}, {cx + 3.8f, my - 3.0f}};
        painter->AddPolyline(mark, 3, imcol(palette.on_accent), ImDrawFlags_None, 1.8f);
    } else {
        painter->AddRectFilled(box_min, box_max, imcol(palette.background), 3.0f);
        pixel_outline(painter, {box_min, box_max}, palette.border_strong, 3.0f);
    }
    draw_text(painter, kButtonText, ImVec2(r.min.x + 21, cy - ts.y / 2), palette.text, visible);
    return r;
}

Response painted_radio(const Palette& palette, bool selected, std::string_view label) {
    const std::string_view visible = shown(label);
    const ImVec2 ts = text_size(kButtonText, visible);
    // Only reports the click. Which radio is selected belongs to the caller, so a new choice shows
    // once the caller passes selected as true.
    const Response r = interact(label, ImVec2(ts.x + 22, 22), true, Keys::SpaceOnly);
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const float cy = (r.min.y + r.max.y) / 2;
    const ImVec2 c(r.min.x + 8, cy);
    if (selected) {
        painter->AddCircle(c, 7.0f, imcol(palette.accent), 0, 1.2f);
        painter->AddCircleFilled(c, 3.5f, imcol(palette.accent));
    } else {
        painter->AddCircle(c, 7.0f, imcol(palette.border_strong), 0, 1.0f);
    }
    draw_text(painter, kButtonText, ImVec2(r.min.x + 22, cy - ts.y / 2), palette.text, visible);
    return r;
}

// ---------------------------------------------------------------- text fields and labels

Response framed_text_edit(const Palette& palette, std::string& text, float width,
                          std::optional<std::string_view> unit, std::string_view hint,
                          std::string_view id) {
    Response r;
    // Lives until the function returns, so the unit label drawn near the end still lies inside the
    // box.
    FramedRegion frame(palette.background, palette.border, 4.0f, {8, 8, 4, 4}, width);
    const float row = width - 18;
    // Sets 34 points aside for the unit and keeps at least 24 for typing. A width of 200 leaves
    // 182 without a unit and 148 with one.
    const float field_w = std::max(row - (unit ? 34.0f : 0.0f), 24.0f);
    const ImVec2 row_origin = ImGui::GetCursorScreenPos();

    ImGui::PushFont(font_for(FontFamily::Monospace, 12.0f));
    // ImGui's own field background is made clear in its three states, since the region around it
    // paints the background and the outline.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, col4(palette.text));
    // InputTextWithHint draws its hint in the disabled text colour, so this sets the look of the
    // hint.
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, col4(palette.text_faint));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 2));
    ImGui::SetNextItemWidth(field_w);
    // ImGui takes NUL-ended strings here, which a string_view does not promise, so the id and the
    // hint are copied.
    const std::string label(id);
    const std::string hint_text(hint);
    r.changed = ImGui::InputTextWithHint(label.c_str(), hint_text.c_str(), &text);
    // The item queries below speak of the last item added, so they must come before anything else
    // is laid out. The rectangle is that of the input field, not of the whole box.
    r.id = toolkit::last_item_id();
    r.min = ImGui::GetItemRectMin();
    r.max = ImGui::GetItemRectMax();
    r.hovered = ImGui::IsItemHovered();
    r.clicked = ImGui::IsItemClicked();
    const float field_h = r.max.y - r.min.y;
    // The counts must match the pushes above: two style variables and five colours.
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(5);
    ImGui::PopFont();
    record(shown(id).empty() ? id : shown(id), r, true);

    if (unit) unit_at_row_end(palette, *unit, row_origin, row, field_h);
    return r;
}

Response labelled_text_field(const Palette& palette, std::string_view label, std::string& text,
                             float width, std::optional<std::string_view> unit,
                             std::string_view hint) {
    // Returns before a group is opened, so there is none to close. The text is left alone, and the
    // id differs from that of the edit field, so the Response cannot be taken for the field
    // itself.
    if (toolkit::skipping_items()) {
        const std::string noop = "noop-" + std::string(label);
        Response r;
        r.id = ImGui::GetID(noop.c_str());
        r.interactive = false;
        return r;
    }
    ImGui::BeginGroup();
    field_label(palette.text_faint, label);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 5);
    // The leading "##" keeps ImGui from printing the label beside the field. Two fields with the
    // same label need different id scopes.
    Response r = framed_text_edit(palette, text, width, unit, hint, "##" + std::string(label));
    ImGui::EndGroup();
    return r;
}

void select_all_when_focused(const Response& field) {
    // A click puts the caret where the user pointed, so the selection is made only when the field
    // becomes active by other means, such as Tab.
    if (!toolkit::just_activated(field.id) || ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return;
    // ImGui keeps the caret of a field focused before; the name is taken whole.
    toolkit::select_all_text(field.id);
}

void unit_at_row_end(const Palette& palette, std::string_view unit, ImVec2 row_origin, float row_width,
                     float row_height) {
    // Must use the same style as unit_label, which does the drawing; with another size the unit
    // would no longer end at the row's right edge.
    const ImVec2 us = text_size({FontFamily::Monospace, 10.0f}, unit);
    ImGui::SameLine(0, 4);
    // Placed from the row's origin, not from the end of the field, so units of different lengths
    // share a right edge. A unit 10 high in a row of 18 starts 4 below its top.
    ImGui::SetCursorScreenPos(ImVec2(row_origin.x + row_width - us.x, row_origin.y + (row_height - us.y) / 2));
    unit_label(unit, palette);
}

void record_widget(std::string_view label, const Response& response, bool enabled) {
    record(label, response, enabled);
}

void field_label(Rgba colour, std::string_view text) {
    // The observer is handed the upper-case text, because it is text_line that reports it.
    text_line({FontFamily::Display, 11.0f}, colour, ascii_upper(text));
}

void section_caption(Rgba colour, std::string_view text) {
    text_line({FontFamily::Display, 10.0f}, colour, ascii_upper(text));
}

void unit_label(std::string_view unit, const Palette& palette) {
    text_line({FontFamily::Monospace, 10.0f}, palette.text_faint, unit);
}

// ---------------------------------------------------------------- bands and strips

void tab_strip(const Palette& palette, std::span<const std::string_view> labels, int& selected) {
    // Kept outside the block because the frame is destroyed at the block's end, while the border
    // below still needs its left edge.
    ImVec2 strip_min;
    {
        FramedRegion frame(palette.surface, std::nullopt, 0.0f, {16, 16, 0, 0},
                           ImGui::GetContentRegionAvail().x);
        strip_min = frame.origin();
        ImDrawList* painter = ImGui::GetWindowDrawList();
        float x = ImGui::GetCursorScreenPos().x;
        const float y = ImGui::GetCursorScreenPos().y;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const std::string_view label = labels[i];
            // The width goes by the number of characters, not by their measured size: 8 characters
            // give 84, and 4 would give 56 but are raised to 58.
            const float w = std::max(7.0f * static_cast<float>(characters(label)) + 28.0f, 58.0f);
            ImGui::SetCursorScreenPos(ImVec2(x, y));
            // The index enters the id, so tabs with equal labels remain separate controls.
            ImGui::PushID(static_cast<int>(i));
            const std::string id = std::string(label) + "##tab";
            Response r = interact(id, ImVec2(w, 36), true, Keys::SpaceOnly);
            ImGui::PopID();
            record(label, r, true);
            // Settled before the click is applied, so a clicked tab is painted as selected from
            // the next frame on. A negative or too large selection marks no tab; the sign is
            // tested before the cast, which would turn -1 into a huge index.
            const bool is_selected = selected >= 0 && static_cast<std::size_t>(selected) == i;
            if (r.clicked) selected = static_cast<int>(i);
            if (!is_selected && r.hovered) {
                // Stops one point above the bottom, where the strip's border runs.
                painter->AddRectFilled(r.min, ImVec2(r.max.x, r.max.y - 1), imcol(palette.surface_raised),
                                       4.0f);
            }
            const Rgba text = is_selected ? palette.text
                              : r.hovered ? palette.text_secondary
                                          : palette.text_muted;
            const ImVec2 ts = text_size(kButtonText, label);
            const ImVec2 c((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2 - 1);
            draw_text(painter, kButtonText, centred(c, ts), text, label);
            if (is_selected) {
                painter->AddRectFilled(ImVec2(r.min.x + 4, r.max.y - 2), ImVec2(r.max.x - 4, r.max.y),
                                       imcol(palette.accent));
            }
            x += w + 2;
        }
    }
    // The region has closed by now, so the last item is its group, the whole strip. The border is
    // drawn after the merge and so lies on top of the fill.
    const ImVec2 max = ImGui::GetItemRectMax();
    pixel_row(ImGui::GetWindowDrawList(), strip_min.x, max.x, max.y - 1, palette.border);
}

Response tool_button(const Palette& palette, std::string_view label, IconKind icon,
                     ToolButtonStyle style) {
    const Response r = interact(label, ImVec2(56, 48));
    ImDrawList* painter = ImGui::GetWindowDrawList();
    // The accent fill is tested first, so a Primary button does not change under the pointer.
    if (style == ToolButtonStyle::Primary) {
        painter->AddRectFilled(r.min, r.max, imcol(palette.accent), 4.0f);
    } else if (r.hovered) {
        painter->AddRectFilled(r.min, r.max, imcol(palette.surface_raised), 4.0f);
    }
    Rgba glyph = palette.text_muted;
    switch (style) {
        case ToolButtonStyle::Normal: glyph = r.hovered ? palette.text : palette.text_muted; break;
        case ToolButtonStyle::Primary: glyph = palette.on_accent; break;
        case ToolButtonStyle::Danger: glyph = palette.danger; break;
    }
    const float cx = (r.min.x + r.max.x) / 2;
    // An 18 point icon centred 16 below the top: in the 48 high button it spans 7 to 25, and the
    // label's middle is at 38.
    const ImVec2 icon_min(cx - 9, r.min.y + 16 - 9);
    paint_icon(painter, icon_min, ImVec2(icon_min.x + 18, icon_min.y + 18), icon, imcol(glyph), 1.7f);
    const std::string_view visible = shown(label);
    const TextStyle small{FontFamily::Proportional, 10.5f};
    const ImVec2 ts = text_size(small, visible);
    draw_text(painter, small, centred(ImVec2(cx, r.max.y - 10), ts), glyph, visible);
    return r;
}

Response header_close_button(const Palette& palette) {
    const Response r = interact("##header_close", ImVec2(26, 26));
    ImDrawList* painter = ImGui::GetWindowDrawList();
    if (r.hovered) painter->AddRectFilled(r.min, r.max, imcol(palette.surface), 4.0f);
    const ImVec2 c((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2);
    paint_icon(painter, ImVec2(c.x - 6.5f, c.y - 6.5f), ImVec2(c.x + 6.5f, c.y + 6.5f), IconKind::Close,
               imcol(r.hovered ? palette.text : palette.text_faint), 1.6f);
    return r;
}

bool dialog_header(const Palette& palette, std::string_view title, std::string_view subtitle) {
    bool closed = false;
    // Stays in force until the region has closed, so that the item following the header starts
    // right at its lower edge, without a gap.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    {
        // At the top of a rounded dialog window the band follows its corners.
        const bool at_top = ImGui::GetCursorScreenPos().y <= ImGui::GetWindowPos().y + 0.5f;
        FramedRegion frame(palette.surface_raised, std::nullopt, at_top ? toolkit::window_rounding() : 0.0f,
                           {16, 16, 10, 10}, ImGui::GetContentRegionAvail().x, ImDrawFlags_RoundCornersTop);
        ImDrawList* painter = ImGui::GetWindowDrawList();
        const ImVec2 o = ImGui::GetCursorScreenPos();
        const TextStyle title_style{FontFamily::Display, 19.0f};
        const TextStyle sub_style{FontFamily::Proportional, 11.0f};
        const ImVec2 title_size = text_size(title_style, title);
        const ImVec2 sub_size = subtitle.empty() ? ImVec2(0, 0) : text_size(sub_style, subtitle);
        // The tallest part sets the row: the 20 point tile, the 26 point close button or one of
        // the texts. The parts are then centred on mid.
        const float row_h = std::max({20.0f, 26.0f, title_size.y, sub_size.y});
        const float mid = o.y + row_h / 2;

        const ImVec2 tile(o.x, mid - 10);
        painter->AddRectFilled(tile, ImVec2(tile.x + 20, tile.y + 20), imcol(palette.accent), 4.0f);
        paint_icon(painter, ImVec2(tile.x + 4, tile.y + 4), ImVec2(tile.x + 16, tile.y + 16), IconKind::Logo,
                   imcol(palette.on_accent), 1.9f);
        float x = o.x + 20 + 10;
        draw_text(painter, title_style, ImVec2(x, mid - title_size.y / 2), palette.text, title);
        x += title_size.x + 10;
        if (!subtitle.empty()) {
            draw_text(painter, sub_style, ImVec2(x + 2, mid - sub_size.y / 2), palette.text_faint, subtitle);
        }
        ImGui::SetCursorScreenPos(ImVec2(o.x + frame.inner_width() - 26, mid - 13));
        closed = header_close_button(palette).clicked;
        // The tile and the texts are painted without taking layout space, so the row's full size
        // is claimed here. Without it the band could end up lower than a tall title.
        toolkit::extend_content(ImVec2(o.x + frame.inner_width(), o.y + row_h));
    }
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    pixel_row(ImGui::GetWindowDrawList(), min.x, max.x, max.y - 1, palette.border);
    ImGui::PopStyleVar();
    return closed;
}

namespace {

// Right to left from `right`: the primary at the right end, Cancel 6 to its left.
void footer_buttons(const Palette& palette, std::string_view primary, bool show_cancel, bool primary_enabled,
                    float right, float top, FooterClicks& clicks) {
    const ImVec2 ps = text_size(kSolidText, shown(primary));
    // Repeats the width rule of painted_button (text plus 18, at least 82). The two must agree, or
    // the button would not end at `right`.
    const float primary_w = std::max(ps.x + 18, 82.0f);
    ImGui::SetCursorScreenPos(ImVec2(right - primary_w, top));
    if (primary_enabled) {
        const Response r = solid_button(palette.accent, palette.on_accent, primary);
        clicks.primary = r.clicked;
        // With no control focused, the primary button takes the focus, so that Enter reaches it
        // through keyboard_activated.
        take_focus_if_free(r.id);
        ImGui::SetItemDefaultFocus();
    } else {
        // Drawn in the same size, so Cancel stays put when the primary is switched on or off. It
        // does not ask for the focus, and clicks.primary is left as it was.
        painted_button(primary, kSolidText, palette.surface_raised, palette.border, palette.text_faint, 5.0f,
                       ImVec2(82, 34), false);
    }
    if (show_cancel) {
        const float cancel_w = std::max(text_size(kCancelText, "Cancel").x + 18, 64.0f);
        // With `right` at 500 and both buttons at their least width, the primary starts at 418 and
        // Cancel spans 348 to 412.
        ImGui::SetCursorScreenPos(ImVec2(right - primary_w - 6 - cancel_w, top));
        clicks.cancel = cancel_button(palette.text_secondary).clicked;
    }
}

}  // namespace

FooterClicks dialog_footer(const Palette& palette, std::string_view note, std::string_view primary,
                           bool show_cancel, bool primary_enabled) {
    FooterClicks clicks;
    const float full = ImGui::GetContentRegionAvail().x;
    const ImVec2 line = ImGui::GetCursorScreenPos();
    pixel_row(ImGui::GetWindowDrawList(), line.x, line.x + full, line.y, palette.border);
    // The line is only painted, so this claims the point of height it covers.
    ImGui::Dummy(ImVec2(full, 1));

    // Has neither fill nor outline; it serves for its margins and for making the row one item.
    FramedRegion frame(std::nullopt, std::nullopt, 0.0f, {16, 16, 10, 10}, full);
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const float row_h = 34;
    if (!note.empty()) {
        const TextStyle note_style{FontFamily::Proportional, 12.0f};
        const ImVec2 ns = text_size(note_style, note);
        draw_text(ImGui::GetWindowDrawList(), note_style, ImVec2(o.x, o.y + (row_h - ns.y) / 2),
                  palette.text_muted, note);
    }
    const float right = o.x + frame.inner_width();
    footer_buttons(palette, primary, show_cancel, primary_enabled, right, o.y, clicks);
    // Claims the row up to its right edge, since the note takes no layout space and the cursor was
    // last left at a button.
    toolkit::extend_content(ImVec2(right, o.y + row_h));
    return clicks;
}

// Also true when the focus is on a push button, which counts the same Enter as a click. A caller
// that tests both in one frame must take care to act once.
bool enter_pressed() {
    return !any_popup_open() && toolkit::focused_id() != 0 && key_pressed(ImGuiKey_Enter);
}

void set_layout_observer(LayoutObserver* observer) { g_observer = observer; }

}  // namespace rv
