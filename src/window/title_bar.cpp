// The program's own title bar: the window has no frame of the system's.
#include <algorithm>
#include <string>

#include "src/app/viewer_app.h"
#include "src/window/bars.h"
#include "src/theme/theme.h"

namespace rv {

namespace {

// Has to cover three buttons of 26 and two gaps of 2, 82 in all; widen it if the buttons grow, or
// the drag area will reach under them.
constexpr float BUTTON_STRIP = 92.0f;  // the right end that never drags the window
constexpr TextStyle NAME_STYLE{FontFamily::Display, 13.0f};
constexpr TextStyle TITLE_STYLE{FontFamily::Proportional, 11.0f};


PointRect point_rect(ImVec2 min, ImVec2 max) { return PointRect{min.x, min.y, max.x, max.y}; }

// Drag moves the window (sent once per press, when the pointer starts to
// move); a double click maximises or restores it; a right click asks for the
// system's window menu.
Response drag_area(ViewerApp& app, ImVec2 min, ImVec2 size) {
    ImGui::SetCursorScreenPos(min);
    const Response r = click_area("titlebar_drag", size, {.on_click = true, .allow_overlap = true});
    ImGui::SetItemAllowOverlap();  // the title's hover text and the buttons lie on it
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // A key next to the area's own id, used in the window's state storage for a flag that lasts
    // across frames: whether this press has already started a move.
    const ImGuiID sent_id = r.id + 1;
    const bool held = ImGui::IsItemActive();
    if (!held) {
        // Cleared whenever the area is not held, so the next press can start a move again.
        storage->SetBool(sent_id, false);
    } else if (ImGui::IsMouseDragging(ImGuiMouseButton_Left) && !storage->GetBool(sent_id, false)) {
        // IsMouseDragging stays true on every frame of a drag, so without the flag start_drag
        // would be called over and over.
        storage->SetBool(sent_id, true);
        if (app.viewport) app.viewport->start_drag();
    }
    if (r.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && app.viewport) {
        // Viewport::toggle_maximize sets the inverse of the window's present state.
        app.viewport->toggle_maximize();
    }
    if (r.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right) && app.viewport) app.viewport->show_window_menu();
    return r;
}

void logo_tile(const Palette& palette, ImVec2 at) {
    paint_mark(ImGui::GetWindowDrawList(), at, 18.0f, imcol(palette.accent), imcol(palette.on_accent));
}

}  // namespace

std::string title_text(const ViewerApp& app) {
    // A selection past the end of the list reads as no selection, so display_name and is_modified
    // below get a valid index.
    if (!app.selected || *app.selected >= app.traces.size()) return "\u2014 No trace open";
    const std::size_t i = *app.selected;
    return "\u2014 " + app.display_name(i) + (app.is_modified(i) ? " *" : "");
}

Response window_button(const Palette& palette, WindowButtonKind kind) {
    // Indexed by the enum's value, so the order here must follow WindowButtonKind: minimise,
    // maximise, close.
    constexpr const char* ids[] = {"##window_minimise", "##window_maximise", "##window_close"};
    const bool is_close = kind == WindowButtonKind::Close;
    const Response r = click_area(ids[static_cast<int>(kind)], ImVec2(26, 24));
    ImDrawList* painter = ImGui::GetWindowDrawList();
    Rgba glyph = palette.text_muted;
    if (r.hovered) {
        Rgba fill = palette.surface_raised;
        if (is_close) {
            fill = palette.danger;
            // The fill is translucent while the cross keeps the full danger colour, so it stands
            // out against its own background.
            fill.a = 55;
            glyph = palette.danger;
        }
        painter->AddRectFilled(r.min, r.max, imcol(fill), 3.0f);
    }
    const float cx = (r.min.x + r.max.x) / 2;
    const float cy = (r.min.y + r.max.y) / 2;
    constexpr float stroke = 1.2f;
    // The glyphs are drawn around the button's centre: 9 units across for minimise and maximise, 8
    // for the cross.
    switch (kind) {
        case WindowButtonKind::Minimise:
            painter->AddLine(ImVec2(cx - 4.5f, cy), ImVec2(cx + 4.5f, cy), imcol(glyph), stroke);
            break;
        case WindowButtonKind::Maximise:
            painter->AddRect(ImVec2(cx - 4.5f, cy - 4.5f), ImVec2(cx + 4.5f, cy + 4.5f), imcol(glyph), 1.0f,
                             ImDrawFlags_None, stroke);
            break;
        case WindowButtonKind::Close:
            painter->AddLine(ImVec2(cx - 4, cy - 4), ImVec2(cx + 4, cy + 4), imcol(glyph), stroke);
            painter->AddLine(ImVec2(cx + 4, cy - 4), ImVec2(cx - 4, cy + 4), imcol(glyph), stroke);
            break;
    }
    return r;
}

void show_title_bar(ViewerApp& app, const Palette& palette) {
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const auto [left, right] = bar_ends();

    // Submitted before the buttons, which lie beside it, and before the title text drawn over it.
    // A window narrower than the strip gives a width of 0, not a negative one.
    const Response caption = drag_area(app, pos, ImVec2(std::max(size.x - BUTTON_STRIP, 0.0f), size.y));
    TitleBarLayout layout;
    // A menu or pop-up open over the window takes the click that would move it.
    if (!ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) layout.caption = point_rect(caption.min, caption.max);

    constexpr float spacing = 9.0f;
    // x runs rightwards from the left end and bx, further down, leftwards from the right end; the
    // title gets what remains between them.
    float x = left;
    place_centred(x, 18);
    logo_tile(palette, ImGui::GetCursorScreenPos());
    x += 18 + spacing;

    ImDrawList* painter = ImGui::GetWindowDrawList();
    const ImVec2 name_size = text_size(NAME_STYLE, "RoreVIVI");
    draw_text(painter, NAME_STYLE, ImVec2(x, pos.y + (size.y - name_size.y) / 2), palette.text, "RoreVIVI");
    x += name_size.x + spacing;

    // Window buttons from the right: close, maximise, minimise, 2 apart.
    float bx = right - 26;
    place_centred(bx, 24);
    // Goes through request_exit and does not close the window directly, so unsaved work can still
    // raise the prompt.
    if (window_button(palette, WindowButtonKind::Close).clicked) app.request_exit();
    bx -= 26 + 2;
    place_centred(bx, 24);
    const Response maximise = window_button(palette, WindowButtonKind::Maximise);
    if (maximise.clicked && app.viewport) app.viewport->toggle_maximize();
    // The viewport is told where this button lies as well as the caption, so the layout can only
    // be sent once the button has been placed.
    layout.maximize = point_rect(maximise.min, maximise.max);
    if (app.viewport) app.viewport->set_title_bar(layout);
    bx -= 26 + 2;
    place_centred(bx, 24);
    if (window_button(palette, WindowButtonKind::Minimise).clicked && app.viewport) app.viewport->minimize();

    const std::string full = title_text(app);
    // With bx at 600 and x at 150 the title may take 600 - 9 - 150 = 441. In a very narrow window
    // the clamp gives 0.
    const float available = std::max(bx - spacing - x, 0.0f);
    const std::string shown = fit_with_ellipsis(TITLE_STYLE, full, available);
    const ImVec2 shown_size = text_size(TITLE_STYLE, shown);
    const ImVec2 text_at(x, pos.y + (size.y - shown_size.y) / 2);
    draw_text(painter, TITLE_STYLE, text_at, palette.text_muted, shown);
    // The full title is offered on hover only when it was cut; otherwise it would repeat what is
    // already on screen.
    if (shown != full && ImGui::IsWindowHovered() &&
        ImGui::IsMouseHoveringRect(text_at, ImVec2(text_at.x + shown_size.x, text_at.y + shown_size.y))) {
        hover_text(TITLE_STYLE, palette.text, full);
    }
}

}  // namespace rv
