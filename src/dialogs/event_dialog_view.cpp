/*
 * Draws the event dialog anew each frame with Dear ImGui. show_event_modal fetches the title and
 * info line from the app and opens the modal area; event_edit_dialog puts the frame and footer
 * around event_edit_body, which draws the blocks the dialog's mode selects. Edits land in the
 * EventDialog passed by reference, while closing and applying are only reported through
 * DialogFlags. Item order matters, because SameLine and the item rectangle refer to whatever was
 * drawn last.
 */
#include "src/dialogs/event_dialog_view.h"

#include <array>
#include <string>

#include <imgui.h>

#include "src/app/event_dialog.h"
#include "src/ui/dialog_parts.h"
#include "src/ui/field_rows.h"
#include "src/app/viewer_app.h"
#include "src/theme/theme.h"

namespace rv {

namespace {

constexpr std::string_view kGuidance =
    "Make sure the blue cursor is set at the end of the event. Edits update the event table and parameters; "
    "edited vendor files are saved as a new copy and never overwrite the original.";

void reflection_block(const Palette& palette, EventDialog& dialog) {
    ImGui::BeginGroup();
    field_label(palette.text_faint, "Reflection, dB");
    // Drawn before the field row, which takes dialog.reflective as its last argument and so gets
    // the state after this frame's click.
    painted_checkbox(palette, dialog.reflective, "Reflective");
    ImGui::SameLine(0, 10);
    field_row(palette, "Reflection, dB", dialog.reflectance_db, 180, fields::event_reflectance_db, dialog.reflective);
    ImGui::EndGroup();
}

void guidance_card(const Palette& palette, float c) {
    ImVec2 min;
    {
        // The inner scope ends the card before GetItemRectMax is read, so the rectangle covers the
        // height the wrapped text took. The 3 pixel accent stripe is added afterwards and lies
        // over the card's left edge.
        FramedRegion card(palette.surface_raised, palette.border, 4.0f, {12, 12, 10, 10}, c);
        min = card.origin();
        wrapped_text({FontFamily::Proportional, 12.0f}, palette.text_muted, kGuidance, card.inner_width());
        reserve_width(card.inner_width());
    }
    const ImVec2 max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRectFilled(min, ImVec2(min.x + 3, max.y), imcol(palette.accent));
}

// The value of one " · " part with its caption removed ("" when missing). An
// empty result still points into a text: ImGui reads a null text as
// nul-terminated.
std::string_view info_value(std::string_view info, std::size_t index, std::string_view caption) {
    constexpr std::string_view separator = " \u00b7 ";
    std::string_view rest = info;
    // For "TYPE A · DISTANCE 12 · SLOPE 0.2" and index 1, one pass drops "TYPE A · ", the cut at
    // the next separator leaves "DISTANCE 12", and removing the caption gives "12". For the last
    // part find returns npos, and substr keeps the whole rest.
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t cut = rest.find(separator);
        if (cut == std::string_view::npos) return "";
        rest.remove_prefix(cut + separator.size());
    }
    rest = rest.substr(0, rest.find(separator));
    if (rest.starts_with(caption)) rest.remove_prefix(caption.size());
    return rest;
}

void info_line(const Palette& palette, std::string_view info) {
    // Order and spelling must match the info text: the index picks the part, and info_value strips
    // the caption, trailing space included. A part with another caption would keep it in its
    // value.
    constexpr std::array<std::string_view, 3> captions{"TYPE ", "DISTANCE ", "SLOPE "};
    const TextStyle caption_style{FontFamily::Display, 11.0f};
    const TextStyle value_style{FontFamily::Monospace, 11.0f};
    ImGui::BeginGroup();
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (i != 0) {
            ImGui::SameLine(0, 0);
            text_line(value_style, palette.text_faint, "  \u00b7  ");
            ImGui::SameLine(0, 0);
        }
        text_line(caption_style, palette.text_faint, captions[i]);
        ImGui::SameLine(0, 0);
        text_line(value_style, palette.text_muted, info_value(info, i, captions[i]));
    }
    ImGui::EndGroup();
}

}  // namespace

EventDialogBlocks event_dialog_blocks(EventDialogMode mode) {
    // The initialisers are positional, in the field order of EventDialogBlocks, so reordering that
    // struct changes what each mode shows. Add, for example, has the four inputs but neither
    // guidance nor info line.
    switch (mode) {
        case EventDialogMode::Add: return {true, true, true, true, false, false};
        case EventDialogMode::Properties: return {false, true, true, true, true, true};
        case EventDialogMode::CorrectSplice: return {false, true, false, false, false, true};
        case EventDialogMode::CorrectReflection: return {false, false, true, false, false, true};
    }
    return {};
}

void event_edit_body(const Palette& palette, float content_width, EventDialog& dialog, std::string_view info) {
    const EventDialogBlocks blocks = event_dialog_blocks(dialog.mode);
    const float c = content_width;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 14));
    reserve_width(c);
    if (blocks.position) labelled_field_row(palette, "Position, m", dialog.position_m, c, fields::event_position_m);
    if (blocks.loss) labelled_field_row(palette, "Loss, dB", dialog.loss_db, c, fields::event_loss_db);
    if (blocks.reflection) reflection_block(palette, dialog);
    if (blocks.comment) {
        std::string comment = dialog.comment;
        labelled_text_field(palette, "Comment", comment, c, std::nullopt, "Optional note");
        dialog.comment = std::move(comment);
    }
    if (blocks.guidance) guidance_card(palette, c);
    // Without this test an empty text would still draw the three captions, with nothing after
    // them.
    if (blocks.info && !info.empty()) info_line(palette, info);
    ImGui::PopStyleVar();
}

void event_edit_dialog(const Palette& palette, float width, std::string_view title, EventDialog& dialog,
                       std::string_view info, DialogFlags& flags) {
    const DialogInfo& frame_info = dialog_info(DialogKind::Event);
    standard_dialog(
        palette, width, frame_info, title, flags,
        [&] { event_edit_body(palette, content_width(frame_info, width), dialog, info); },
        [] {
            FooterSpec footer;
            footer.primary = "Apply";
            return footer;
        });
}

DialogFlags show_event_modal(ViewerApp& app, const Palette& palette) {
    const DialogInfo& info = dialog_info(DialogKind::Event);
    const std::string title = event_dialog_title(app);
    const std::string line = event_dialog_info_line(app);
    DialogFlags flags;
    show_modal(info.modal_id, info.width, palette,
               [&] { event_edit_dialog(palette, info.width, title, app.event_dialog, line, flags); });
    // Runs after the frame has had its chance to set the flags; Escape then ends up in the same
    // flag as the close box.
    if (!flags.cancelled && modal_escape(info.modal_id)) flags.cancelled = true;
    return flags;
}

}  // namespace rv
