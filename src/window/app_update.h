#pragma once
// The main window's frame: creating the application with its fonts and theme,
// the per-frame update, and the pieces of it that tests and tools reach on their
// own (the panel sizes, one frame's dialogs with their answers applied).
#include <memory>
#include <string>
#include <vector>

#include "src/app/viewer_app.h"
#include "src/platform/runner.h"
#include "src/theme/palette.h"

namespace rv {

// Reads the settings, installs the fonts and the theme into ctx.imgui, builds the
// application with the real platform services and opens the startup paths.
// Runs once, before the first frame.
std::unique_ptr<ViewerApp> create_app(const CreationContext& ctx, std::vector<std::string> startup_paths);

// Lays out one frame; call between ImGui::NewFrame and ImGui::Render.
void app_update(ViewerApp& app);

// The runner's frame function for the main window: create_app once, then
// app_update every frame.
FrameFunction main_window_frame(const CreationContext& ctx, std::vector<std::string> startup_paths);


// The trace sidebar: 300 wide, 272 in a window less than 1120 wide.
float trace_sidebar_width(float window_width);
// The parameter panel: 320 wide, 296 in a window less than 1340 wide.
float params_panel_width(float window_width);

// Shows every open dialog in stacking order and applies each answer at once.
void show_dialogs(ViewerApp& app, const Palette& palette);

}  // namespace rv
