/*
 * Draws the modal for adding an event or changing one. The mode picks a set of block flags, one
 * function frames the body and footer, and the outer function runs that frame inside a modal and
 * returns the flags it collected. Title and info line are computed before the modal is drawn,
 * while the frame works directly on app.event_dialog.
 */
#include "src/app/dialogs/event_dialog_view.h"

#include <string>

#include "src/app/event_dialog.h"
#include "src/app/viewer_app.h"

namespace rv {

EventDialogBlocks event_dialog_blocks(EventDialogMode mode) {
    switch (mode) {
        case EventDialogMode::Add:
            return {true, true, true, true, false, false};
        case EventDialogMode::Properties:
            return {false, true, true, true, true, true};
        case EventDialogMode::CorrectSplice:
            return {false, true, false, false, false, true};
        case EventDialogMode::CorrectReflection:
            return {false, false, true, false, false, true};
    }
    // Reached only by a value that no case names. Leaving out a default lets compilers warn when a
    // mode is added without a row here.
    return {};
}

void event_edit_body(const Palette&, float, EventDialog&, std::string_view) {}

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
    // Escape counts as a cancel too; modal_escape is not called when the frame has already
    // reported one.
    if (!flags.cancelled && modal_escape(info.modal_id)) flags.cancelled = true;
    return flags;
}

}  // namespace rv
