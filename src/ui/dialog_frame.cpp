/*
 * Builds the shell around every dialog and answers its keyboard questions. begin_modal lays a
 * full-viewport backdrop window and then the dialog window over it; a DialogFrame made between
 * begin_modal and end_modal lays out header, tabs, body and footer from top to bottom. Clicks and
 * Enter leave as flags, a bool or an index, and the caller decides what closes or applies. One
 * compile-time table gives each dialog its window name and its place in the stacking order, and
 * the Escape rule depends on both.
 */
#include "src/ui/dialog_frame.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <string>

#include "src/ui/field_rows.h"
#include "src/app/version.h"
#include "src/theme/theme.h"
#include "src/toolkit/imgui_internals.h"

namespace rv {

namespace {

constexpr std::string_view ABOUT_SUBTITLE = "Version " ROREVIVI_VERSION;

constexpr DialogInfo info_of(DialogKind kind) {
    using K = DialogKind;
    switch (kind) {
        case K::Create:
            return {kind, "create_modal", "Create trace", "Synthesize a new reflectogram", 0, {18, 18, 10, 10}};
        case K::Settings:
            return {kind, "settings_modal", "Settings", "", 860, {18, 18, 14, 14}};
        case K::Event:
            return {kind, "event_modal", "", "", 520, {20, 20, 18, 18}};
        case K::Params:
            return {kind, "params_modal", "Change parameters", "Trace metadata and acquisition parameters", 540,
                    {20, 20, 16, 16}};
        case K::Attenuation:
            return {kind, "attenuation_modal", "Change attenuation", "", 420, {20, 20, 18, 18}};
        case K::Trim:
            return {kind, "trim_modal", "Trim trace", "", 460, {20, 20, 18, 18}};
        case K::Noise:
            return {kind, "noise_modal", "Noise reduction", "Smooth the trace with a moving window", 420,
                    {20, 20, 18, 18}};
        case K::About:
            return {kind, "about_modal", "About RoreVIVI", ABOUT_SUBTITLE, 500, {20, 20, 18, 18}};
        case K::Rename:
            return {kind, "rename_modal", "Rename trace", "", 460, {20, 20, 18, 18}};
        case K::Unsaved:
            return {kind, "close_prompt_modal", "Unsaved changes", "", 0, {20, 20, 16, 16}};
        case K::Overwrite:
            return {kind, "overwrite_modal", "Overwrite files?", "", 520, {20, 20, 16, 16}};
        case K::Notice:
            return {kind, "notice_modal", "Notice", "", 520, {20, 20, 18, 18}};
    }
    // Reached only by a value outside the cases above; such a row has an empty id and no width.
    return {};
}

// Indexed by the kind's value: ALL_DIALOGS lists the kinds in value order.
constexpr auto kDialogs = [] {
    std::array<DialogInfo, ALL_DIALOGS.size()> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = info_of(ALL_DIALOGS[i]);
    return rows;
}();
// dialog_info uses the bare enum value as an index, so a list whose order departs from the values
// must not compile.
static_assert([] {
    for (std::size_t i = 0; i < ALL_DIALOGS.size(); ++i) {
        if (static_cast<std::size_t>(ALL_DIALOGS[i]) != i) return false;
    }
    return true;
}());

// ImGui hashes the whole name, the part after ## included, so the backdrop is a window of its own
// beside the dialog's.
std::string backdrop_name(std::string_view modal_id) { return std::string(modal_id) + "##backdrop"; }

// ImGui's keyboard navigation closes an open list on Escape before the frame's
// widgets run, so "no pop-up is open" must also look at the previous frame:
// that Escape belonged to the list.
bool popup_open_or_just_closed() { return any_popup_open() || toolkit::popup_began_recently(); }

}  // namespace

// The index is not range-checked: `kind` must be one of ALL_DIALOGS.
const DialogInfo& dialog_info(DialogKind kind) { return kDialogs[static_cast<std::size_t>(kind)]; }

std::span<const DialogInfo> dialogs_in_stacking_order() { return kDialogs; }

// A window 800 wide gives 704, raised to 760; 900 gives 804; 1000 gives 904, cut to 880.
float create_dialog_width(float window_width) { return std::min(std::max(window_width - 96, 760.0f), 880.0f); }

// A window 400 high gives 210, raised to 260; 600 gives 410; 800 gives 610, cut to 500.
float create_body_height(float window_height) { return std::min(std::max(window_height - 190, 260.0f), 500.0f); }

float unsaved_dialog_width(bool list_form) { return list_form ? 520.0f : 460.0f; }

// For the settings dialog at its table width this is 860 - 18 - 18 = 824.
float content_width(const DialogInfo& info, float width) { return width - info.body.left - info.body.right; }

// ---------------------------------------------------------------- modal area

void begin_modal(std::string_view modal_id, float width, const Palette& palette) {
    const ImGuiViewport* view = ImGui::GetMainViewport();
    const std::string backdrop = backdrop_name(modal_id);

    // The backdrop never takes the focus on appearing and never moves up when
    // clicked; a click on it hands the focus back to the dialog.
    ImGui::SetNextWindowPos(view->Pos);
    ImGui::SetNextWindowSize(view->Size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 120));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin(backdrop.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    // Begin has already applied the pushed look to the backdrop; popped here, it cannot leak into
    // the dialog. The counts must match the pushes above.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
    // The window and its focus are read before End, while the backdrop is still the current
    // window.
    ImGuiWindow* backdrop_window = toolkit::current_window();
    const bool backdrop_focused = ImGui::IsWindowFocused();
    ImGui::End();
    // Raised on each call, since its flags keep a click from doing it. The dialog is raised
    // further down, after this, and so ends up above its own backdrop.
    toolkit::bring_to_display_front(backdrop_window);

    ImGui::SetNextWindowPos(ImVec2(view->Pos.x + view->Size.x / 2, view->Pos.y + view->Size.y / 2),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // Equal minimum and maximum pin the width, while the open height range lets auto-resize follow
    // the contents.
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, FLT_MAX));
    // The request applies to the next window begun, so it has to come before the dialog's Begin.
    if (backdrop_focused) ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(imcol(palette.surface)));
    ImGui::PushStyleColor(ImGuiCol_Border, ImGui::ColorConvertU32ToFloat4(imcol(palette.border_strong)));
    ImGui::PushStyleColor(ImGuiCol_BorderShadow, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 10.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    // No window padding: the header and footer bands reach the window's edges, and the body brings
    // its own margins.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const std::string name(modal_id);
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(3);
    if (ImGui::IsWindowAppearing()) forget_field_refusals();
    suppress_default_nav_focus();
    toolkit::bring_to_display_front(toolkit::current_window());
    // A combo list opened in this dialog must stay above it.
    toolkit::bring_open_popups_to_display_front();
}

// begin_modal ignores what Begin returned, because ImGui wants an End for every Begin, even for a
// window with nothing visible.
void end_modal() { ImGui::End(); }

// An id that is not in the table counts as top-most. For the others, each later row is looked up
// by its window name, and one window that began recently is enough for false.
bool is_top_most_modal(std::string_view modal_id) {
    const auto all = dialogs_in_stacking_order();
    const auto it = std::find_if(all.begin(), all.end(), [&](const DialogInfo& d) { return d.modal_id == modal_id; });
    if (it == all.end()) return true;
    for (auto later = it + 1; later != all.end(); ++later) {
        // The previous frame has to count: a dialog stacked above is shown later in the frame, so
        // it may not have begun yet when the lower one asks. A dialog just closed therefore holds
        // back the ones below for one more frame.
        if (toolkit::began_recently(toolkit::find_window(std::string(later->modal_id).c_str()))) return false;
    }
    return true;
}

bool modal_escape(std::string_view modal_id) {
    if (!is_top_most_modal(modal_id) || popup_open_or_just_closed() || !key_pressed(ImGuiKey_Escape)) return false;
    // Taken out before the typing test, so the press is used up on both outcomes and no dialog
    // shown later in the frame reacts to it as well.
    toolkit::consume_key_press(ImGui::GetKeyIndex(ImGuiKey_Escape));
    // An Escape that ended typing in a number field dropped the typed text;
    // the next one closes the dialog.
    return !number_typed_this_frame();
}

// ---------------------------------------------------------------- the frame

DialogFrame::DialogFrame(const Palette& palette, float width) : palette_(palette), width_(width) {
    // Only a control of this dialog's own window counts: Enter in a notice
    // must not also apply the dialog underneath.
    const bool focus_here =
        ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows | ImGuiFocusedFlags_NoPopupHierarchy);
    enter_ = focus_here && enter_pressed();
    // Zero spacing makes the bands touch; gaps come from margins and explicit offsets. Both pushes
    // last until the destructor.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushItemWidth(width);
}

// PopItemWidth acts on the current window, so the frame must be destroyed before end_modal ends
// the dialog window. A frame local to show_modal's content meets this.
DialogFrame::~DialogFrame() {
    ImGui::PopItemWidth();
    ImGui::PopStyleVar();
}

bool DialogFrame::header(std::string_view title, std::string_view subtitle) {
    return dialog_header(palette_, title, subtitle);
}

void DialogFrame::tabs(std::span<const std::string_view> labels, int& tab) { tab_strip(palette_, labels, tab); }

FramedRegion DialogFrame::body(BodyMargins margins) const {
    return FramedRegion(std::nullopt, std::nullopt, 0.0f, margins, width_);
}

void DialogFrame::footer(const FooterSpec& spec, DialogFlags& flags) {
    const FooterClicks clicks =
        dialog_footer(palette_, spec.note, spec.primary, spec.show_cancel, spec.primary_enabled);
    // Flags are only raised here, never cleared, so a cancel already set by the close box survives
    // the footer.
    if (clicks.cancel) flags.cancelled = true;
    if (clicks.primary && spec.primary_cancels) flags.cancelled = true;
    // Enter takes no account of primary_cancels, so a dialog whose primary button closes it must
    // also turn enter_applies off.
    const bool apply = (clicks.primary && !spec.primary_cancels) || (spec.enter_applies && spec.primary_enabled && enter_);
    // A number typed into the dialog and not taken is the user's to correct:
    // the dialog stays, its field named in the status line and typed into again.
    if (apply && !refused_field_holds_apply()) flags.applied = true;
}

std::optional<std::size_t> DialogFrame::prompt_footer(std::span<const PromptButton> buttons) {
    std::optional<std::size_t> clicked;
    const ImVec2 line = ImGui::GetCursorScreenPos();
    pixel_row(ImGui::GetWindowDrawList(), line.x, line.x + width_, line.y, palette_.border);
    // pixel_row only paints; the dummy item moves the cursor below the line so that the band
    // starts under it.
    ImGui::Dummy(ImVec2(width_, 1));

    FramedRegion band(std::nullopt, std::nullopt, 0.0f, {16, 16, 12, 12}, width_);
    const ImVec2 o = ImGui::GetCursorScreenPos();
    // `right` is the right edge of the next button and walks left, so the first button in the span
    // ends up rightmost.
    float right = o.x + band.inner_width();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const PromptButton& b = buttons[i];
        const std::string_view shown_text = b.is_cancel ? std::string_view("Cancel") : b.label;
        const float min_w = b.is_cancel ? 64.0f : 82.0f;
        // A solid label 50 wide gives 68, raised to 82; one 90 wide gives 108. For Cancel the
        // shown word is measured, as its label is only the id.
        const float w = std::max(text_size({b.is_cancel ? FontFamily::Proportional : FontFamily::Display, 13.0f},
                                           shown_text)
                                         .x +
                                     18,
                                 min_w);
        ImGui::SetCursorScreenPos(ImVec2(right - w, o.y));
        const Response r = b.is_cancel ? cancel_button(palette_.text_secondary, b.label)
                                       : solid_button(b.fill, b.text, b.label);
        // Both calls belong to the button just laid out, so they come before the next one.
        if (b.default_focus) {
            take_focus_if_free(r.id);
            ImGui::SetItemDefaultFocus();
        }
        // If two buttons report a click in one frame, the earlier in the span wins.
        if (r.clicked && !clicked) clicked = i;
        right -= w + 6;
    }
    // The buttons were placed at absolute positions from right to left, which leaves the cursor at
    // the leftmost. This claims the full inner width and 34 points of height, also for an empty
    // span.
    toolkit::extend_content(ImVec2(o.x + band.inner_width(), o.y + 34));
    return clicked;
}

}  // namespace rv
