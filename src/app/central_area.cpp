/*
 * Leaves the app, the command slot and the palette untouched and draws nothing.
 */
#include "src/app/central_area.h"

#include "src/app/viewer_app.h"

namespace rv {

void show_central_area(ViewerApp& app, std::optional<CommandRequest>& pending, const Palette& palette) {
    (void)app;
    (void)pending;
    (void)palette;
}

}  // namespace rv
