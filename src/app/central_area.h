#pragma once
// The central area: the optional event table of the selected trace at the
// bottom and the trace graph above it.
#include <optional>

#include "src/app/commands.h"
#include "src/theme/palette.h"

namespace rv {

struct ViewerApp;

// What the event table reports for one frame together with a row index.
enum class EventTableAction : std::uint8_t { Select = 0, Open = 1, None = 2 };

// Lays out the table (while app.event_table_visible) and the graph in ImGui's
// current window and applies the table's click at once: Select selects the
// event, Open also opens the event dialog in Properties mode. `pending` is the
// frame's command slot; the central area stores nothing in it.
void show_central_area(ViewerApp& app, std::optional<CommandRequest>& pending, const Palette& palette);

}  // namespace rv
