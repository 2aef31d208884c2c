/*
 * Draws the prompts and the About dialog in Dear ImGui, rebuilding them from their inputs each
 * frame. A show_* function gathers names and widths, opens the modal area and hands a local answer
 * by reference to its frame function, which draws header, body and footer in that order. Header
 * and footer may each write the answer, and Escape is consulted only if neither did. Nothing here
 * saves, discards or overwrites: the answer goes back to the caller, and an undecided one means
 * the prompt is still waiting.
 */
#include "src/dialogs/prompts.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <imgui.h>

#include "core/measure/measure.h"
#include "core/text/path_text.h"
#include "src/app/event_dialog.h"
#include "src/app/viewer_app.h"

namespace rv {

namespace {

// This cap is applied while drawing, whereas kOverwriteNamesShown is applied earlier, when
// overwrite_listing builds its result. Either way the surplus is reported as a count, so a long
// list cannot stretch the prompt.
constexpr std::size_t kUnsavedNamesShown = 10;
constexpr std::size_t kOverwriteNamesShown = 8;

constexpr TextStyle kLead{FontFamily::Proportional, 13.0f};
constexpr TextStyle kListName{FontFamily::Monospace, 11.5f};
constexpr TextStyle kListMore{FontFamily::Proportional, 11.5f};

// The body frame of a prompt with its lines 8 apart.
template <class Lines>
void prompt_body(DialogFrame& frame, const DialogInfo& info, Lines&& lines) {
    // The region lives until the function returns, so it closes after PopStyleVar, with the outer
    // spacing restored. The callback gets the inner width because its texts and cards are laid out
    // to it.
    FramedRegion body = frame.body(info.body);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 8));
    lines(body.inner_width());
    ImGui::PopStyleVar();
}

// The bordered card that lists names, at least width - 62 wide inside.
template <class Items>
void list_card(const Palette& palette, float body_width, Items&& items) {
    FramedRegion card(palette.background, palette.border, 4.0f, {10, 10, 8, 8}, body_width);
    items();
}

}  // namespace

// Keeps names.size() + others equal to existing. Eleven paths give existing 11, eight names and
// others 3; three paths give 3, three names and 0; no paths give an empty listing. Directories are
// dropped from the names, and equal names are not merged.
OverwriteListing overwrite_listing(const std::vector<std::string>& existing_paths) {
    OverwriteListing out;
    out.existing = existing_paths.size();
    const std::size_t shown = std::min(existing_paths.size(), kOverwriteNamesShown);
    for (std::size_t i = 0; i < shown; ++i) out.names.push_back(file_name_of(existing_paths[i]));
    out.others = existing_paths.size() - shown;
    return out;
}

namespace {

// The first ten names, each "{} *", and a line for the rest.
void unsaved_name_list(const Palette& palette, std::span<const std::string> names) {
    const std::size_t shown = std::min(names.size(), kUnsavedNamesShown);
    for (std::size_t i = 0; i < shown; ++i) text_line(kListName, palette.text_secondary, fmt::format("{} *", names[i]));
    // Twelve names give ten rows and a line counting 2 more; exactly ten give no extra line. The
    // comparison also keeps the unsigned subtraction below from wrapping around.
    if (names.size() > kUnsavedNamesShown) {
        text_line(kListMore, palette.text_muted,
                  fmt::format("\u2026 dan {} trace lainnya", names.size() - kUnsavedNamesShown));
    }
}

constexpr TextStyle kQuestion{FontFamily::Proportional, 12.0f};

void unsaved_body(const Palette& palette, float body_width, bool list_form, std::span<const std::string> names,
                  std::string_view unapplied) {
    // Must come first: with no names, the forms below would speak of a trace or of a count of
    // traces, although only typed values are at stake.
    if (names.empty() && !unapplied.empty()) {
        text_line(kLead, palette.text_secondary, fmt::format("{} holds values not yet applied.", unapplied));
        text_line(kQuestion, palette.text_muted, "Close without applying them?");
        return;
    }
    if (!list_form) {
        // front() on an empty span is undefined, so the placeholder stands in. That case arises
        // when show_unsaved_modal finds the prompt's trace index out of range. This form does not
        // mention unapplied, which show_unsaved_modal fills only for Exit, where any names lead to
        // the list form.
        const std::string name = names.empty() ? std::string("(trace)") : names.front();
        text_line(kLead, palette.text_secondary, fmt::format("{} has unsaved changes.", name));
        text_line(kQuestion, palette.text_muted, "Save it before closing?");
        return;
    }
    text_line(kLead, palette.text_secondary, fmt::format("{} traces have unsaved changes.", names.size()));
    list_card(palette, body_width, [&] { unsaved_name_list(palette, names); });
    if (!unapplied.empty()) {
        wrapped_text(kQuestion, palette.text_muted,
                     fmt::format("{} holds values not yet applied; closing loses them.", unapplied), body_width);
    }
}

// Without traces to save, only the typed values are at stake: Discard or Cancel.
std::optional<UnsavedChoice> unsaved_footer(DialogFrame& frame, const Palette& palette, bool list_form,
                                            bool nothing_to_save) {
    const PromptButton save{list_form ? "Save All" : "Save", false, palette.accent, palette.on_accent, false};
    const PromptButton discard{list_form ? "Discard All" : "Discard", false, palette.danger, palette.on_accent,
                               false};
    const PromptButton cancel{"Cancel", true, {}, {}, true};
    // The footer reports a click as an index into the buttons it was given, so each button array
    // needs a choices array in the same order. Index 1 means Cancel in this two-button form but
    // Discard in the three-button form below; sharing one array would return the wrong answer.
    if (nothing_to_save) {
        const auto buttons = std::to_array({discard, cancel});
        constexpr auto choices = std::to_array({UnsavedChoice::Discard, UnsavedChoice::Cancel});
        if (const auto clicked = frame.prompt_footer(buttons)) return choices[*clicked];
        return std::nullopt;
    }
    const auto buttons = std::to_array({save, discard, cancel});
    constexpr auto choices = std::to_array({UnsavedChoice::Save, UnsavedChoice::Discard, UnsavedChoice::Cancel});
    if (const auto clicked = frame.prompt_footer(buttons)) return choices[*clicked];
    return std::nullopt;
}

void overwrite_name_list(const Palette& palette, const OverwriteListing& listing) {
    for (const std::string& name : listing.names) text_line(kListName, palette.text_secondary, name);
    if (listing.others != 0) {
        text_line(kListMore, palette.text_muted, fmt::format("\u2026 dan {} file lainnya", listing.others));
    }
}

// The files that exist, then those that changed on disk, each with its lead
// line and card; a prompt with neither shows the first lead.
void overwrite_body(const Palette& palette, float body_width, const OverwriteListing& existing,
                    const OverwriteListing& changed) {
    // The two sections are independent. Existing 3 and changed 1 draw both cards; existing 0 and
    // changed 2 draw only the second; 0 and 0 draw the first with a count of 0, so the body is not
    // left blank.
    if (existing.existing > 0 || changed.existing == 0) {
        text_line(kLead, palette.text_secondary,
                  fmt::format("{} file sudah ada di folder tujuan dan akan ditimpa:", existing.existing));
        list_card(palette, body_width, [&] { overwrite_name_list(palette, existing); });
    }
    if (changed.existing > 0) {
        text_line(kLead, palette.text_secondary,
                  fmt::format("{} file telah berubah di disk sejak dibuka atau disimpan dan akan ditimpa:",
                              changed.existing));
        list_card(palette, body_width, [&] { overwrite_name_list(palette, changed); });
    }
}

OverwriteAnswer overwrite_footer(DialogFrame& frame, const Palette& palette) {
    const auto buttons = std::to_array<PromptButton>({
        {"Overwrite", false, palette.danger, palette.on_accent, false},
        {"Cancel", true, {}, {}, true},
    });
    // The index follows the button order above: 0 is Overwrite, and any other click counts as
    // Cancel, so swapping the buttons would swap the answers.
    const auto clicked = frame.prompt_footer(buttons);
    if (!clicked) return OverwriteAnswer::Undecided;
    return *clicked == 0 ? OverwriteAnswer::Overwrite : OverwriteAnswer::Cancel;
}

void notice_body(const Palette& palette, float body_width, float width, std::string_view message) {
    // The wrap width never falls below the dialog width less 40: at width 400, a body width of 340
    // is raised to 360, while one of 380 is kept.
    wrapped_text(kLead, palette.text_secondary, message, std::max(body_width, width - 40));
}

bool notice_footer(DialogFrame& frame, const Palette& palette) {
    const auto buttons = std::to_array<PromptButton>({{"OK", false, palette.accent, palette.on_accent, true}});
    return frame.prompt_footer(buttons).has_value();
}

void about_body(const Palette& palette, float body_width) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 10));
    wrapped_text(kLead, palette.text_secondary,
                 "Viewer and editor for OTDR reflectograms in SOR (SR-4731), TRC, MSOR, CSOR and TST.", body_width);
    text_line({FontFamily::Monospace, 11.0f}, palette.text_faint, "SR-4731 \u00b7 TC \u00b7 MSOR \u00b7 CSOR \u00b7 TST");
    ImGui::PopStyleVar();
}

}  // namespace

void unsaved_changes_dialog(const Palette& palette, float width, bool list_form,
                            std::span<const std::string> names, std::optional<UnsavedChoice>& answer,
                            std::string_view unapplied) {
    const DialogInfo& info = dialog_info(DialogKind::Unsaved);
    const bool values_only = names.empty() && !unapplied.empty();
    // Done before anything is drawn, so that title, body and footer agree: "Unsaved changes" with
    // "Discard" instead of the list wording. show_unsaved_modal makes the same adjustment for its
    // width, but a direct caller may still pass true here.
    if (values_only) list_form = false;
    DialogFrame frame(palette, width);
    if (frame.header(list_form ? "Unsaved traces" : "Unsaved changes", "")) answer = UnsavedChoice::Cancel;
    prompt_body(frame, info,
                [&](float body_width) { unsaved_body(palette, body_width, list_form, names, unapplied); });
    // Assigned only on a click. Copying an empty choice would erase the Cancel that the header may
    // have stored a few lines above.
    if (const auto choice = unsaved_footer(frame, palette, list_form, values_only)) answer = choice;
}

void overwrite_dialog(const Palette& palette, float width, const OverwriteListing& listing,
                      OverwriteAnswer& answer) {
    // The empty second listing has a count of 0, so overwrite_body leaves out the section on
    // changed files.
    overwrite_dialog(palette, width, listing, OverwriteListing{}, answer);
}

void overwrite_dialog(const Palette& palette, float width, const OverwriteListing& existing,
                      const OverwriteListing& changed, OverwriteAnswer& answer) {
    const DialogInfo& info = dialog_info(DialogKind::Overwrite);
    DialogFrame frame(palette, width);
    if (frame.header(info.title, "")) answer = OverwriteAnswer::Cancel;
    prompt_body(frame, info, [&](float body_width) { overwrite_body(palette, body_width, existing, changed); });
    // Undecided is filtered out for the same reason as in the unsaved prompt: it must not replace
    // a Cancel from the close box.
    if (const OverwriteAnswer clicked = overwrite_footer(frame, palette); clicked != OverwriteAnswer::Undecided) {
        answer = clicked;
    }
}

void notice_dialog(const Palette& palette, float width, std::string_view message, NoticeFlags& flags) {
    const DialogInfo& info = dialog_info(DialogKind::Notice);
    DialogFrame frame(palette, width);
    if (frame.header(info.title, "")) flags.dismissed = true;
    prompt_body(frame, info, [&](float body_width) { notice_body(palette, body_width, width, message); });
    if (notice_footer(frame, palette)) flags.dismissed = true;
}

void about_dialog(const Palette& palette, float width, DialogFlags& flags) {
    const DialogInfo& info = dialog_info(DialogKind::About);
    // About goes through standard_dialog rather than prompt_body, so about_body sets its own line
    // spacing. Its text width is the frame's content width, but at least 460.
    standard_dialog(
        palette, width, info, info.title, flags,
        [&] { about_body(palette, std::max(content_width(info, width), 460.0f)); },
        [] {
            FooterSpec footer;
            footer.primary = "Close";
            footer.show_cancel = false;
            footer.enter_applies = false;  // the focused Close answers Enter itself
            // Routes the only button into flags.cancelled, the flag that show_about_modal returns.
            // Without it, a click on Close would not be reported there.
            footer.primary_cancels = true;
            return footer;
        });
}

// ---------------------------------------------------------------- modal areas

namespace {

// The title the open dialog shows, by which the prompt names it.
std::string dialog_title(const ViewerApp& app, DialogKind kind) {
    // The event dialog's title is worked out from the app's state; the other kinds use the fixed
    // title in their DialogInfo.
    if (kind == DialogKind::Event) return event_dialog_title(app);
    return std::string(dialog_info(kind).title);
}

}  // namespace

std::optional<UnsavedChoice> show_unsaved_modal(const ViewerApp& app, const Palette& palette) {
    if (!app.close_prompt) return std::nullopt;
    bool list_form = app.close_prompt->kind != CloseKind::CloseTrace;
    std::vector<std::string> names;
    if (list_form) {
        for (std::size_t i : modified_traces(app)) names.push_back(app.display_name(i));
    } else if (app.close_prompt->trace < app.traces.size()) {
        // The index is checked against the current traces first. With three traces and index 3,
        // names stays empty and the prompt shows its placeholder name.
        names.push_back(app.display_name(app.close_prompt->trace));
    }
    // Leaving the program also loses what an open dialog holds.
    std::string unapplied;
    if (const auto open = app.open_edit_dialog(); open && app.close_prompt->kind == CloseKind::Exit)
        unapplied = dialog_title(app, *open);
    // Must precede unsaved_dialog_width, which picks the width by form. On Exit with no modified
    // trace but an open edit dialog, the prompt thus gets the width of the short form.
    if (names.empty() && !unapplied.empty()) list_form = false;
    const DialogInfo& info = dialog_info(DialogKind::Unsaved);
    const float width = unsaved_dialog_width(list_form);
    std::optional<UnsavedChoice> answer;
    show_modal(info.modal_id, width, palette,
               [&] { unsaved_changes_dialog(palette, width, list_form, names, answer, unapplied); });
    // A click in this frame wins over Escape, because Escape is looked at only while answer is
    // empty.
    if (!answer && modal_escape(info.modal_id)) answer = UnsavedChoice::Cancel;
    return answer;
}

OverwriteAnswer show_overwrite_modal(const OverwritePrompt& prompt, const Palette& palette) {
    const DialogInfo& info = dialog_info(DialogKind::Overwrite);
    // Each listing is cut to eight names separately, so a prompt with both sections can show up to
    // sixteen. Both are locals that outlive the drawing callback, which captures them by
    // reference.
    const OverwriteListing existing = overwrite_listing(prompt.existing);
    const OverwriteListing changed = overwrite_listing(prompt.changed);
    OverwriteAnswer answer = OverwriteAnswer::Undecided;
    show_modal(info.modal_id, info.width, palette,
               [&] { overwrite_dialog(palette, info.width, existing, changed, answer); });
    if (answer == OverwriteAnswer::Undecided && modal_escape(info.modal_id)) answer = OverwriteAnswer::Cancel;
    return answer;
}

bool show_notice_modal(std::string_view message, const Palette& palette) {
    const DialogInfo& info = dialog_info(DialogKind::Notice);
    // The flags start fresh on each call, so the result tells of this frame alone and the caller
    // has to act on it at once.
    NoticeFlags flags;
    show_modal(info.modal_id, info.width, palette, [&] { notice_dialog(palette, info.width, message, flags); });
    if (!flags.dismissed && modal_escape(info.modal_id)) flags.dismissed = true;
    return flags.dismissed;
}

bool show_about_modal(const Palette& palette) {
    const DialogInfo& info = dialog_info(DialogKind::About);
    DialogFlags flags;
    show_modal(info.modal_id, info.width, palette, [&] { about_dialog(palette, info.width, flags); });
    if (!flags.cancelled && modal_escape(info.modal_id)) flags.cancelled = true;
    return flags.cancelled;
}

}  // namespace rv
