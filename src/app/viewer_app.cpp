#include "src/app/viewer_app.h"

#include "src/theme/fonts.h"
#include "src/theme/theme.h"

namespace rv {

std::unique_ptr<ViewerApp> create_app(const CreationContext& ctx, std::vector<std::string> startup_paths) {
    // The settings come first so that the first frame already has the stored look.
    Settings settings = load_settings();
    install_fonts(ctx.imgui);
    install_theme(ctx.imgui, settings.dark);
    return make_app(std::move(settings), std::move(startup_paths), AppServices::native(), ctx.viewport);
}

}  // namespace rv
