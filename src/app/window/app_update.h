#pragma once
// The pieces of the per-frame update (app_update, declared in viewer_app.h)
// that tests and tools reach on their own: the panel sizes, the duplicate of a
// trace, dropped paths, and one frame's dialogs with their answers applied.
#include <cstddef>
#include <string>
#include <string_view>

#include "src/app/window/sidebar.h"
#include "src/theme/palette.h"

namespace rv {

struct ViewerApp;

// The trace sidebar: 300 wide, 272 in a window less than 1120 wide.
float trace_sidebar_width(float window_width);
// The parameter panel: 320 wide, 296 in a window less than 1340 wide.
float params_panel_width(float window_width);

// The name Duplicate gives a copy of trace i: "{stem}-copy.{ext}", or
// "{stem}-copy{k}.{ext}" with k = 2, 3, ... while an open trace's display name
// equals it (ASCII case ignored). Stem "trace" and extension "sor" stand in
// for a name without them.
std::string duplicate_name(const ViewerApp& app, std::size_t i);

// Adds a detached copy of trace i under duplicate_name, selects it, resets the
// view and reports "Duplicated trace: {}". Nothing when i names no trace.
void duplicate_trace(ViewerApp& app, std::size_t i);

// Carries out what the trace sidebar asked for. Rename, Duplicate and
// EditParameters with an index past the list do nothing; Select and the saves
// leave that check to select_trace and the save operations.
void apply_sidebar_action(ViewerApp& app, const SidebarAction& action);

// A dropped path as text: bytes that are not UTF-8 become U+FFFD.
std::string dropped_path_text(std::string_view bytes);

// Shows every open dialog in stacking order and applies each answer at once.
void show_dialogs(ViewerApp& app, const Palette& palette);

}  // namespace rv
