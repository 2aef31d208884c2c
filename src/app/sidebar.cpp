/*
 * Returns no action, whatever the application holds, and changes nothing in it.
 */
#include "src/app/sidebar.h"

#include "src/app/viewer_app.h"

namespace rv {

std::optional<SidebarAction> show_trace_sidebar(const ViewerApp& app, const Palette& palette) {
    (void)app;
    (void)palette;
    return std::nullopt;
}

}  // namespace rv
