/*
 * Turns a Palette into a complete ImGui style and installs it in a context. build_style starts
 * from ImGui's own look, overwrites colours by role, then sets shapes and spacing; it only returns
 * a value and touches no context. install_theme replaces the context's style with that result, and
 * sync_theme does so only when the wanted look differs from the one the caller has recorded.
 */
#include "src/theme/theme.h"

#include <imgui.h>

namespace rv {

// The accent 0xA05F00 becomes 0xFF005FA0: alpha on top, then blue, green and red.
unsigned int imcol(Rgba c) { return c.packed(); }

namespace {

// Style colours are floats from 0 to 1, so the packed colour is unpacked again: a red of 0xA0
// becomes 160 / 255, about 0.63.
ImVec4 v4(Rgba c) { return ImGui::ColorConvertU32ToFloat4(imcol(c)); }

// Palette colours are opaque, so a see-through one gets its alpha here, after the conversion.
ImVec4 with_alpha(Rgba c, float a) {
    ImVec4 v = v4(c);
    v.w = a;
    return v;
}

}  // namespace

ImGuiStyle build_style(bool dark) {
    ImGuiStyle style;
    if (dark) {
        ImGui::StyleColorsDark(&style);
    } else {
        // The base look is loaded first because it writes the whole colour table; loaded later, it
        // would undo the assignments below. It also supplies a value for any colour not set here.
        ImGui::StyleColorsLight(&style);
    }
    const Palette p = Palette::for_mode(dark);
    ImVec4* c = style.Colors;

    // Text of every widget.
    c[ImGuiCol_Text] = v4(p.text);
    c[ImGuiCol_TextDisabled] = v4(p.text_faint);

    // Windows and dialogs: surface fill, strong 1-pixel outline; panels are
    // windows too and push `background` where they need it.
    c[ImGuiCol_WindowBg] = v4(p.surface);
    // Child regions are transparent so that the fill of the window around them shows through.
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = v4(p.surface);
    c[ImGuiCol_Border] = v4(p.border_strong);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_TitleBg] = v4(p.surface);
    c[ImGuiCol_TitleBgActive] = v4(p.surface);
    c[ImGuiCol_TitleBgCollapsed] = v4(p.surface);
    c[ImGuiCol_MenuBarBg] = v4(p.surface);

    // Text edits and drag fields sit on the deep background.
    c[ImGuiCol_FrameBg] = v4(p.background);
    c[ImGuiCol_FrameBgHovered] = v4(p.surface_raised);
    c[ImGuiCol_FrameBgActive] = v4(p.accent_weak);

    // Buttons: resting and hovered on the raised fill, pressed on the weak accent.
    c[ImGuiCol_Button] = v4(p.surface_raised);
    // Same fill as at rest, so hovering alone does not change a button's colour; only pressing
    // does.
    c[ImGuiCol_ButtonHovered] = v4(p.surface_raised);
    c[ImGuiCol_ButtonActive] = v4(p.accent_weak);

    // Selectables, menu items, combo entries, tree headers: selection is the weak accent.
    c[ImGuiCol_Header] = v4(p.accent_weak);
    c[ImGuiCol_HeaderHovered] = v4(p.surface_raised);
    c[ImGuiCol_HeaderActive] = v4(p.accent_weak);
    c[ImGuiCol_TextSelectedBg] = v4(p.accent_weak);

    c[ImGuiCol_CheckMark] = v4(p.accent);
    c[ImGuiCol_SliderGrab] = v4(p.accent);
    c[ImGuiCol_SliderGrabActive] = v4(p.accent);

    c[ImGuiCol_Separator] = v4(p.border);
    c[ImGuiCol_SeparatorHovered] = v4(p.text_muted);
    c[ImGuiCol_SeparatorActive] = v4(p.accent);
    c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ResizeGripHovered] = v4(p.border_strong);
    c[ImGuiCol_ResizeGripActive] = v4(p.accent);

    c[ImGuiCol_Tab] = v4(p.surface_raised);
    c[ImGuiCol_TabHovered] = v4(p.surface_raised);
    c[ImGuiCol_TabActive] = v4(p.accent_weak);
    c[ImGuiCol_TabUnfocused] = v4(p.surface_raised);
    c[ImGuiCol_TabUnfocusedActive] = v4(p.accent_weak);

    // Scroll bars in the background colours.
    c[ImGuiCol_ScrollbarBg] = v4(p.background);
    c[ImGuiCol_ScrollbarGrab] = v4(p.border);
    c[ImGuiCol_ScrollbarGrabHovered] = v4(p.border_strong);
    c[ImGuiCol_ScrollbarGrabActive] = v4(p.border_strong);

    c[ImGuiCol_TableHeaderBg] = v4(p.surface_raised);
    c[ImGuiCol_TableBorderStrong] = v4(p.border_strong);
    c[ImGuiCol_TableBorderLight] = v4(p.border);
    c[ImGuiCol_TableRowBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_TableRowBgAlt] = v4(p.surface_raised);  // the faint background

    c[ImGuiCol_PlotLines] = v4(p.text);
    c[ImGuiCol_PlotLinesHovered] = v4(p.accent);
    c[ImGuiCol_PlotHistogram] = v4(p.accent);
    c[ImGuiCol_PlotHistogramHovered] = v4(p.accent);
    c[ImGuiCol_DragDropTarget] = v4(p.accent);
    c[ImGuiCol_NavHighlight] = v4(p.accent);
    c[ImGuiCol_NavWindowingHighlight] = v4(p.accent);
    // The dimming layers use the look's own background, so they darken the dark look and wash out
    // the light one. A modal dialog covers slightly more, 0.6 against 0.5.
    c[ImGuiCol_NavWindowingDimBg] = with_alpha(p.background, 0.5f);
    c[ImGuiCol_ModalWindowDimBg] = with_alpha(p.background, 0.6f);

    // Shapes: windows 12, menus and pop-ups 7, widgets 4; every stroke 1 pixel.
    style.WindowRounding = 12.0f;
    style.PopupRounding = 7.0f;
    style.ChildRounding = WIDGET_ROUNDING;
    style.FrameRounding = WIDGET_ROUNDING;
    style.GrabRounding = WIDGET_ROUNDING;
    style.TabRounding = WIDGET_ROUNDING;
    style.ScrollbarRounding = WIDGET_ROUNDING;
    style.WindowBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.ChildBorderSize = 1.0f;
    style.FrameBorderSize = 1.0f;
    style.TabBorderSize = 1.0f;

    // Spacing.
    style.ItemSpacing = ImVec2(8.0f, 6.0f);
    style.FramePadding = ImVec2(9.0f, 5.0f);  // button padding
    // No padding, so panels can draw up to the window edge. Menus and combos get their margin by
    // pushing MENU_MARGIN.
    style.WindowPadding = ImVec2(0.0f, 0.0f);
    // Lets very small windows keep their size instead of being enlarged to ImGui's larger default
    // minimum.
    style.WindowMinSize = ImVec2(1.0f, 1.0f);
    style.ScrollbarSize = 6.0f;
    style.GrabMinSize = 12.0f;
    return style;
}

void install_theme(ImGuiContext* ctx, bool dark) {
    ImGui::SetCurrentContext(ctx);
    // Replaces the whole style, including any change made to it elsewhere. No style colour or
    // variable may be pushed at this point: the later pop would put a value of the old look back.
    ImGui::GetStyle() = build_style(dark);
}

// applied_dark belongs to the caller and must describe the style really installed. If it starts
// equal to dark before any install_theme, nothing is installed and the context keeps its earlier
// style.
bool sync_theme(ImGuiContext* ctx, bool dark, bool& applied_dark) {
    if (dark == applied_dark) return false;
    install_theme(ctx, dark);
    // Recorded after the install, so the following frames return early until the mode changes
    // again.
    applied_dark = dark;
    return true;
}

}  // namespace rv
