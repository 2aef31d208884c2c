#pragma once
// The parameter panel: two cards of label-value rows for the selected trace,
// its measured values and its file and instrument data. Reads only.
#include "src/theme/palette.h"

namespace rv {

struct ViewerApp;

// Both cards in ImGui's current window; with no trace selected only their headers.
void show_parameter_panel(const ViewerApp& app, const Palette& palette);

}  // namespace rv
