#pragma once
// The parameter panel: two cards of label-value rows for the selected trace,
// its measured values and its file and instrument data. Reads only. The rows
// and the card heights are pure functions so they can be checked without a
// window.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/theme/palette.h"

namespace rv {

struct ViewerApp;
struct Trace;
struct TraceEvent;

struct ParamRow {
    std::string label;
    std::string value;
    friend bool operator==(const ParamRow&, const ParamRow&) = default;
};

// The 16 measured rows and the 5 to 10 file and instrument rows of the selected
// trace; both empty with no trace selected.
struct ParamCards {
    std::vector<ParamRow> measured;
    std::vector<ParamRow> file;
};
ParamCards parameter_rows(const ViewerApp& app);

// One step over the trace's events from position pos: the next event of kind
// Splice (pos moves past it), or null at the end.
const TraceEvent* next_splice_event(const Trace& trace, std::size_t& pos);

// Heights of the two cards in a panel `height` high, each its header and whole
// rows (the outline covers the last row's line): the first clamp(height - 130,
// 150, 444) taken down to whole rows, so all its 16 rows once the panel is 574
// high; the second what is left after 8 of space taken down to whole rows, at
// least 106 (the three rows that make 90).
std::pair<float, float> parameter_card_heights(float height);

// A label as shown: more than 26 characters become the first 25 and "…".
std::string parameter_label_text(const std::string& label);

// A value as shown beside its (shown) label in a row `row_width` wide (the
// card less its outline): whole when it fits between the label and the row's
// end with 8 of space, else cut at a whole character with "…". Measures with
// the panel's fonts.
std::string parameter_value_text(std::string_view label, std::string_view value, float row_width);

// Both cards in ImGui's current window; with no trace selected only their headers.
void show_parameter_panel(const ViewerApp& app, const Palette& palette);

}  // namespace rv
