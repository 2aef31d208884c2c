/*
 * Takes the application and the palette and leaves both unchanged.
 */
#include "src/app/param_panel.h"

#include "src/app/viewer_app.h"

namespace rv {

void show_parameter_panel(const ViewerApp& app, const Palette& palette) {
    (void)app;
    (void)palette;
}

}  // namespace rv
