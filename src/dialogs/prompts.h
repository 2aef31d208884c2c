#pragma once
// The three prompts (unsaved changes, overwrite, notice) and the About dialog,
// in the shared dialog frame. The frame functions draw inside a dialog window
// and only set their answer; the show_* functions open the modal area around
// them, map Escape to the close box and return the answer of the frame, for
// the per-frame update to apply.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/app/close.h"
#include "src/app/save.h"
#include "src/ui/dialog_frame.h"

namespace rv {

struct ViewerApp;

// What the overwrite prompt lists: how many targets exist, the file names of
// the first 8 of them and how many more there are.
struct OverwriteListing {
    std::size_t existing = 0;
    std::vector<std::string> names;
    std::size_t others = 0;
};
OverwriteListing overwrite_listing(const std::vector<std::string>& existing_paths);

// ---- frame functions (inside the dialog window)

// One trace (`list_form` false) or several: `names` are the display names of
// the listed traces in list order. Save, Discard and Cancel (the focused
// default) answer; the close box answers Cancel. Sets `answer` only.
// `unapplied` names an open dialog whose typed values closing would lose (the
// program's exit): the list form says so under its list; without names the
// prompt asks about those values alone, with Discard and Cancel.
void unsaved_changes_dialog(const Palette& palette, float width, bool list_form,
                            std::span<const std::string> names, std::optional<UnsavedChoice>& answer,
                            std::string_view unapplied = {});

// Overwrite (red) or Cancel (the focused default); the close box answers Cancel.
// The files that exist, then (when any) those that changed on disk since this
// program read or wrote them, each under its own lead line.
void overwrite_dialog(const Palette& palette, float width, const OverwriteListing& listing,
                      OverwriteAnswer& answer);
void overwrite_dialog(const Palette& palette, float width, const OverwriteListing& existing,
                      const OverwriteListing& changed, OverwriteAnswer& answer);

// The message, wrapped; OK (focused) or the close box dismiss it.
void notice_dialog(const Palette& palette, float width, std::string_view message, NoticeFlags& flags);

// What the program is; Close (focused), the close box or Enter close it.
void about_dialog(const Palette& palette, float width, DialogFlags& flags);

// ---- modal areas, with Escape mapped to the close box

// The prompt for app.close_prompt: one trace for CloseTrace, every modified
// trace for CloseAll and Exit, and for Exit the open dialog that holds typed
// values (ViewerApp::open_edit_dialog). None when no prompt is held or no
// answer yet.
std::optional<UnsavedChoice> show_unsaved_modal(const ViewerApp& app, const Palette& palette);
OverwriteAnswer show_overwrite_modal(const OverwritePrompt& prompt, const Palette& palette);
// True when the notice was dismissed this frame.
bool show_notice_modal(std::string_view message, const Palette& palette);
// True when About was closed this frame.
bool show_about_modal(const Palette& palette);

}  // namespace rv
