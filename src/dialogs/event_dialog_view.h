#pragma once
// The event dialog's look: one dialog for adding an event, editing its
// properties, correcting a splice and correcting a reflection. It writes the
// typed values into the EventDialog and validates nothing; the edit
// (apply_event_dialog in event_dialog.h) maps them onto the trace.
//
// How the per-frame update uses it, while app.event_dialog.open is set:
//   DialogFlags f = show_event_modal(app, palette);
//   f.cancelled: the dialog closes; f.applied (Apply or Enter): apply_event_dialog.
#include <string_view>

#include "src/app/dialog_state.h"
#include "src/ui/dialog_frame.h"

namespace rv {

struct ViewerApp;

// The blocks a mode shows.
struct EventDialogBlocks {
    bool position = false;
    bool loss = false;
    bool reflection = false;
    bool comment = false;
    bool guidance = false;
    bool info = false;  // the info line, also only when its text is not empty
};
EventDialogBlocks event_dialog_blocks(EventDialogMode mode);

// The body, `content_width` (480) wide: the mode's fields, edited straight into
// `dialog`, and the info line `info` ("TYPE … · DISTANCE … · SLOPE …").
void event_edit_body(const Palette& palette, float content_width, EventDialog& dialog, std::string_view info);

// The frame function: header with `title`, the body, the "Apply" footer. Sets
// flags.cancelled and flags.applied only.
void event_edit_dialog(const Palette& palette, float width, std::string_view title, EventDialog& dialog,
                       std::string_view info, DialogFlags& flags);

// The modal area "event_modal" with this frame's title and info line
// (event_dialog_title, event_dialog_info_line); Escape maps to the close box.
DialogFlags show_event_modal(ViewerApp& app, const Palette& palette);

}  // namespace rv
