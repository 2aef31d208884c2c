#pragma once
// The central area: the optional event table of the selected trace at the
// bottom and the trace graph above it. The column layout and the cell texts
// are pure functions so they can be checked without a window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/model/trace.h"
#include "src/app/commands.h"
#include "src/theme/palette.h"

namespace rv {

struct ViewerApp;

// What the event table reports for one frame together with a row index.
enum class EventTableAction : std::uint8_t { Select = 0, Open = 1, None = 2 };

// The table's columns for one available width: the table width (at least 320),
// the gap, the widths of the first six columns, the comment width and the x of
// each of the seven columns from the table's left edge.
struct EventColumns {
    float table_width = 320.0f;
    float gap = 4.0f;
    std::array<float, 6> widths{};
    float comment_width = 54.0f;
    std::array<float, 7> starts{};
};
EventColumns event_columns(float available_width);

// Width of column k (0..6); k = 6 (or more) gives the comment width.
float event_column_width(const EventColumns& columns, std::size_t k);

// The seven column titles, "Type" to "Comment".
const std::array<const char*, 7>& event_column_titles();

// The texts of columns 1..6 of one event row ("№" to "Comment") of `trace`; the
// distance from where the fibre starts, always in kilometres, "—" for a missing
// reflectance or slope.
std::array<std::string, 6> event_row_texts(const Trace& trace, const TraceEvent& event);

// Table header and rows in ImGui's current window for the selected trace: the
// clicked row and Select, the double-clicked row and Open, or (0, None).
std::pair<std::size_t, EventTableAction> show_event_table(const ViewerApp& app, const Palette& palette);

// Lays out the table (while app.event_table_visible) and the graph in ImGui's
// current window and applies the table's click at once: Select selects the
// event, Open also opens the event dialog in Properties mode. `pending` is the
// frame's command slot; the central area stores nothing in it.
void show_central_area(ViewerApp& app, std::optional<CommandRequest>& pending, const Palette& palette);

}  // namespace rv
