#pragma once
// The one application object and its per-frame update.
#include <memory>
#include <string>
#include <vector>

#include "src/app/settings.h"
#include "src/platform/viewport.h"

namespace rv {

// The status line's text while no trace is open.
inline constexpr const char* EMPTY_STATUS_TEXT = "Ready — open an OTDR trace to begin.";

struct ViewerApp {
    Settings settings;
    std::vector<std::string> startup_paths;  // files still to open
    std::string status = EMPTY_STATUS_TEXT;  // the status line
    bool applied_dark = true;                // the look installed last
    Viewport* viewport = nullptr;            // the window; outlives the app
};

// Reads the settings, installs the fonts and the theme into ctx.imgui and keeps
// the startup paths. Runs once, before the first frame.
std::unique_ptr<ViewerApp> create_app(const CreationContext& ctx, std::vector<std::string> startup_paths);

// Lays out one frame; call between ImGui::NewFrame and ImGui::Render.
void app_update(ViewerApp& app);

}  // namespace rv
