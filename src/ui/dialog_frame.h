#pragma once
// The frame every dialog shares: a fixed-width window centred over a
// dimmed backdrop, a header band, an optional tab strip, the body and one of two
// footers, plus the keyboard rules (default focus, Enter, Escape) and the table
// of the dialogs with their ids, titles and margins. Dialogs are plain ImGui
// windows; what the user answered goes into result flags that the per-frame
// update owns and reads after the frame.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "src/app/dialog_state.h"
#include "src/ui/widgets.h"

namespace rv {

using BodyMargins = FramedRegion::Margins;

struct DialogInfo {
    DialogKind kind;
    std::string_view modal_id;  // the window's name
    std::string_view title;     // the event dialog's title depends on its mode: empty here
    std::string_view subtitle;  // empty: none
    float width;                // 0 where it depends on the window (Create) or the form (Unsaved)
    BodyMargins body;             // left, right, top, bottom
};

// The row of `kind`; `dialogs_in_stacking_order` every row, in ALL_DIALOGS order.
const DialogInfo& dialog_info(DialogKind kind);
std::span<const DialogInfo> dialogs_in_stacking_order();

// Width W of the Create-trace dialog: window width - 96 held to 760..880.
float create_dialog_width(float window_width);
// Height of the Create-trace body: window height - 190 held to 260..500.
float create_body_height(float window_height);
// The unsaved-changes prompt: 460 for one trace, 520 for the list form.
float unsaved_dialog_width(bool list_form);
// Content width C = W minus the body's left and right margins.
float content_width(const DialogInfo& info, float width);

// ---- result flags (false / empty at the start of every frame)

struct DialogFlags {
    bool cancelled = false;      // close box, Cancel, Escape (About: also Close)
    bool applied = false;        // primary button or Enter
    bool open_settings = false;  // Create trace: the OTDR group's Settings button
};

enum class OverwriteAnswer : std::uint8_t { Undecided, Overwrite, Cancel };

struct NoticeFlags {
    bool dismissed = false;
};

// ---- modal area

// Draws the backdrop (whole window, black at alpha 120, swallowing clicks) and
// opens the dialog window `modal_id`, W wide, centred, in the dialog look. Call
// end_modal after the contents. The backdrop and window are put above every
// window shown before them in the frame, so showing the open dialogs in
// stacking order stacks them so.
void begin_modal(std::string_view modal_id, float width, const Palette& palette);
void end_modal();

template <class Content>
void show_modal(std::string_view modal_id, float width, const Palette& palette, Content&& content) {
    begin_modal(modal_id, width, palette);
    content();
    end_modal();
}

// True when no dialog later in the stacking order is open (was shown in this
// or the previous frame).
bool is_top_most_modal(std::string_view modal_id);

// Call right after showing the dialog: true, and the Escape press consumed, when
// Escape went down this frame, the dialog is the top-most and no pop-up is open.
bool modal_escape(std::string_view modal_id);

// ---- the frame inside the window

struct FooterSpec {
    std::string_view note;  // empty: none
    std::string_view primary;
    bool show_cancel = true;
    bool primary_enabled = true;
    bool enter_applies = true;     // About: false
    bool primary_cancels = false;  // About: Close sets `cancelled`
};

// A button of a prompt footer.
struct PromptButton {
    std::string_view label;      // for a Cancel button: its id
    bool is_cancel = false;      // frameless Cancel in text_secondary
    Rgba fill{};                 // solid buttons
    Rgba text{};
    bool default_focus = false;  // takes the keyboard focus while nothing holds it
};

// Lays out one dialog in the current (dialog) window, top to bottom. Builds the
// layout with no item spacing; the Enter test is taken when the frame starts,
// so the key that opened a dialog cannot also apply it.
class DialogFrame {
public:
    DialogFrame(const Palette& palette, float width);
    ~DialogFrame();
    DialogFrame(const DialogFrame&) = delete;
    DialogFrame& operator=(const DialogFrame&) = delete;

    // The header band; true when its close box was clicked.
    bool header(std::string_view title, std::string_view subtitle);
    // The tab strip under the header, bound to `tab`.
    void tabs(std::span<const std::string_view> labels, int& tab);
    // The transparent body frame with `margins`; the body is laid out while
    // the returned region lives.
    FramedRegion body(BodyMargins margins) const;
    // The standard footer: sets `cancelled` and `applied` (also for Enter);
    // not `applied` while a number field of the dialog holds text it did not
    // take (refused_field_holds_apply).
    void footer(const FooterSpec& spec, DialogFlags& flags);
    // The prompt footer: buttons right to left, 6 apart; the index clicked.
    std::optional<std::size_t> prompt_footer(std::span<const PromptButton> buttons);

    bool enter() const { return enter_; }

private:
    const Palette& palette_;
    float width_;
    bool enter_;
};

// One standard dialog: header (close box -> cancelled), optional tabs, the
// body drawn by `body()`, the footer from `footer()` (called after the body, so
// it can reflect what the body changed).
template <class Body, class Footer>
void standard_dialog(const Palette& palette, float width, const DialogInfo& info, std::string_view title,
                     DialogFlags& flags, Body&& body, Footer&& footer,
                     std::span<const std::string_view> tab_labels = {}, int* tab = nullptr) {
    DialogFrame frame(palette, width);
    if (frame.header(title, info.subtitle)) flags.cancelled = true;
    if (tab != nullptr && !tab_labels.empty()) frame.tabs(tab_labels, *tab);
    {
        FramedRegion region = frame.body(info.body);
        body();
    }
    frame.footer(footer(), flags);
}

}  // namespace rv
