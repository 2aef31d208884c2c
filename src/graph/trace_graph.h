#pragma once
// The trace graph: level (dB) over distance (km) of one trace with grid, axis
// labels, event points and the region past the fibre end. Wheel, pinch and drag
// zoom and pan the ViewWindow; clicks and drags place cursors A and B.
#include "src/app/settings.h"
#include "src/app/view_window.h"
#include "src/theme/palette.h"

namespace rv {

struct Trace;

// The whole widget in ImGui's current window, taking the available size (at
// least 120 x 120). `trace` may be null: the widget then shows how to load one.
void show_trace_graph(const Trace* trace, const Settings& settings, ViewWindow& view, const Palette& palette);

}  // namespace rv
