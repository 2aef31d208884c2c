/*
 * Fills the middle of the main window with the trace graph and, while it is switched on, the event
 * table pinned below it. The table is laid out first and returns one row and action; the selection
 * changes at once, so the graph drawn after it already shows the new event. Column geometry is
 * computed once per frame from the room beside the scroll bar and shared by the rows and the
 * header, which is why the header is drawn last. State kept between frames is the app's selection
 * and view, plus the scroll bookkeeping in the table window's ImGui storage.
 */
#include "src/window/central_area.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <fmt/format.h>
#include <imgui.h>

#include "core/edit/trace_ops.h"
#include "src/app/event_dialog.h"
#include "src/ui/widgets.h"
#include "src/app/viewer_app.h"
#include "src/graph/trace_graph.h"
#include "src/theme/theme.h"
#include "src/toolkit/imgui_internals.h"

namespace rv {

namespace {

// Filled by position, so the order here has to match the field order of GraphOptions.
GraphOptions graph_options(const Settings& s, std::optional<std::size_t> selected_event) {
    return GraphOptions{s.show_grid, s.events_as_points, s.show_cursors, s.highlight_breaks, selected_event};
}

// Full widths of the first six columns; the comment column takes what is left. BASE_SUM is their
// total and must change with them, because the shrink factor is a share of it.
constexpr std::array<float, 6> BASE_WIDTHS = {118.0f, 34.0f, 96.0f, 78.0f, 106.0f, 92.0f};
constexpr float BASE_SUM = 524.0f;
// Less the 3 inset on both sides and the header, 190 - 6 - 30 leaves 154 for rows: five whole rows
// (145) and part of a sixth.
constexpr float TABLE_PANEL_HEIGHT = 190.0f;
constexpr float HEADER_HEIGHT = 30.0f;
// The scroll follower multiplies this by the row index to find a row, so rows must be exactly this
// far apart.
constexpr float ROW_HEIGHT = 29.0f;
constexpr float COMMENT_HOVER_CHARACTERS = 60.0f;  // a cut comment's hover text wraps at


Rgba kind_colour(EventKind kind, const Palette& palette) {
    switch (kind) {
        case EventKind::Splice: return palette.info;
        case EventKind::Reflective: return palette.accent;
        case EventKind::End: return palette.danger;
        default: return palette.text_muted;
    }
}

// A child window at pos with the given size, filled `surface` and outlined
// 1 px `border`, its contents inset by 3 on every side. Always pair with EndChild.
void begin_framed_child(const char* id, ImVec2 pos, ImVec2 size, const Palette& palette) {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const PixelBox frame = whole_pixels(pos, ImVec2(pos.x + size.x, pos.y + size.y));
    painter->AddRectFilled(frame.min, frame.max, imcol(palette.surface));
    pixel_outline(painter, frame, palette.border);
    ImGui::SetCursorScreenPos(ImVec2(pos.x + 3.0f, pos.y + 3.0f));
    // Kept at 1 or more because ImGui reads a child size of zero or less as "use the remaining
    // room", which would let a tiny frame's child spill out of it.
    ImGui::BeginChild(id, ImVec2(std::max(size.x - 6.0f, 1.0f), std::max(size.y - 6.0f, 1.0f)), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                          ImGuiWindowFlags_NoScrollWithMouse);
}

void draw_centred(ImDrawList* painter, TextStyle style, float cx, float cy, Rgba colour, std::string_view text) {
    const ImVec2 s = text_size(style, text);
    draw_text(painter, style, ImVec2(cx - s.x / 2.0f, cy - s.y / 2.0f), colour, text);
}

// Rows as wide as the columns' table; the comment is cut at a whole
// character with "…" where it would leave its column.
void show_event_rows(const Trace& trace, std::optional<std::size_t> selected, const Palette& palette,
                     const EventColumns& columns, std::pair<std::size_t, EventTableAction>& result) {
    const float width = columns.table_width;
    const TextStyle kind_style{FontFamily::Proportional, 12.0f};
    const TextStyle cell_style{FontFamily::Monospace, 11.0f};
    ImDrawList* painter = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < trace.events.size(); ++i) {
        const TraceEvent& e = trace.events[i];
        const ImVec2 rmin = ImGui::GetCursorScreenPos();
        const ImVec2 rmax(rmin.x + width, rmin.y + ROW_HEIGHT);
        // The button label is the same in each row, so the row index is what keeps the ids
        // distinct.
        ImGui::PushID(static_cast<int>(i));
        ImGui::InvisibleButton("##event_row", ImVec2(width, ROW_HEIGHT));
        ImGui::PopID();
        // Recorded before the visibility test below, so a selected row that is scrolled out of
        // view is still reported. The hover and click queries after it refer to the button just
        // submitted.
        if (selected == i) record_widget("##selected_event", Response{0, rmin, rmax}, true);
        const bool hovered = ImGui::IsItemHovered();
        if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) result = {i, EventTableAction::Select};
        // The second press of a double click also counts as a click, so this test comes after the
        // single one and replaces Select with Open.
        if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) result = {i, EventTableAction::Open};
        // Rows out of view still submit their button, which gives the scroll area its full height;
        // only the drawing is skipped. Leaving here, before the clip rectangle is pushed, keeps
        // push and pop paired.
        if (!ImGui::IsItemVisible()) continue;
        row_fill(painter, rmin, rmax, selected == i, hovered, palette);
        pixel_row(painter, rmin.x, rmax.x, rmax.y - 1, palette.border);
        painter->PushClipRect(rmin, rmax, true);
        const float cy = rmin.y + ROW_HEIGHT / 2.0f;
        painter->AddCircleFilled(ImVec2(rmin.x + 14.0f, cy), 3.5f, imcol(kind_colour(e.kind, palette)));
        const std::string_view key = event_kind_key(e.kind);
        draw_text(painter, kind_style, ImVec2(rmin.x + 26.0f, cy - text_size(kind_style, key).y / 2.0f),
                  palette.text, key);
        // These are columns 1 to 6; column 0, the type, is the dot and key drawn above. That is
        // why cell k starts at starts[k + 1] and the comment, cell 5, at starts[6].
        std::array<std::string, 6> cells = event_row_texts(trace, e);
        const std::string comment = cells[5];
        cells[5] = fit_with_ellipsis(cell_style, comment, columns.comment_width);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const float x = rmin.x + columns.starts[k + 1];
            const float h = text_size(cell_style, cells[k]).y;
            draw_text(painter, cell_style, ImVec2(x, cy - h / 2.0f), k == 0 ? palette.text : palette.text_muted,
                      cells[k]);
        }
        painter->PopClipRect();
        // A cut comment shows whole while its cell is pointed at.
        const float comment_x = rmin.x + columns.starts[6];
        // The shortened text differs from the full one only when something was cut, so a comment
        // that fits gets no hover text.
        if (cells[5] != comment && hovered &&
            ImGui::IsMouseHoveringRect(ImVec2(comment_x, rmin.y), ImVec2(comment_x + columns.comment_width, rmax.y))) {
            // Wrapped where a line still reads at a glance, not across the window.
            hover_text(cell_style, palette.text, comment, COMMENT_HOVER_CHARACTERS * text_size(cell_style, "0").x);
        }
    }
}

// Whenever the selected event changes, the rows scroll just enough to show its
// row whole. The table's own storage keeps the selection it last showed and the
// rows' scroll offset of the last frame: begin() asks for the offset right
// before the rows' scroll area begins, end() (inside it, after the rows) counts
// the selection as shown once its row is in view; until then, as in the
// area's first frame whose offset cannot yet pass 0, it asks again.
class SelectedRowFollower {
public:
    // Must be built before the rows' scroll area begins: the storage and both ids are taken from
    // the window current at this point. A selection past the last row counts as none, and the cap
    // at INT_MAX - 1 keeps the + 1 from overflowing.
    SelectedRowFollower(std::optional<std::size_t> selected, std::size_t rows)
        : storage_(ImGui::GetStateStorage()),
          followed_key_(ImGui::GetID("##followed_event")),
          scroll_key_(ImGui::GetID("##events_scroll_y")),
          now_(selected && *selected < rows ? static_cast<int>(std::min<std::size_t>(*selected, INT_MAX - 1)) + 1
                                            : 0) {}

    void begin() {
        // Once a selection has been counted as shown, this stays false until it changes, so the
        // user can scroll the row out of view without being pulled back.
        pending_ = storage_->GetInt(followed_key_, 0) != now_;
        if (!pending_ || now_ == 0) return;
        const float view = ImGui::GetContentRegionAvail().y;
        const float scroll = storage_->GetFloat(scroll_key_, 0.0f);
        float target = scroll;
        if (top() < scroll) {
            target = top();
        } else if (top() + ROW_HEIGHT > scroll + view) {
            // Puts the row's bottom edge on the view's bottom edge. Row index 10 has its top at
            // 290; with a view of 154 the target is 290 + 29 - 154 = 165.
            target = top() + ROW_HEIGHT - view;
        }
        // A row already in view leaves target equal to scroll, so nothing is requested and end()
        // marks it as shown. The negative x leaves the horizontal scroll alone.
        if (target != scroll) toolkit::set_next_window_scroll(ImVec2(-1.0f, target));
    }

    void end() {
        const float scroll = ImGui::GetScrollY();
        storage_->SetFloat(scroll_key_, scroll);
        if (!pending_) return;
        const float view = ImGui::GetWindowHeight();
        constexpr float SLACK = 0.5f;
        // The half pixel absorbs rounding of the scroll offset. In a view lower than one row the
        // bottom can never fit, so a row whose top is aligned with the view also counts; otherwise
        // the request would repeat each frame.
        const bool shown = now_ == 0 || (top() >= scroll - SLACK && (top() + ROW_HEIGHT <= scroll + view + SLACK ||
                                                                     top() <= scroll + SLACK));
        if (shown) storage_->SetInt(followed_key_, now_);
    }

private:
    // Meaningful only while now_ is above 0; both callers rule out 0 first.
    float top() const { return static_cast<float>(now_ - 1) * ROW_HEIGHT; }

    ImGuiStorage* storage_;
    ImGuiID followed_key_;
    ImGuiID scroll_key_;
    int now_;  // the selected row + 1, 0 for none
    bool pending_ = false;
};

// The band spans band_width, while the titles follow `columns`, which may be narrower when a
// scroll bar takes room beside the rows.
void draw_event_header(ImDrawList* painter, ImVec2 at, float band_width, const EventColumns& columns,
                       const Palette& palette) {
    const ImVec2 max(at.x + band_width, at.y + HEADER_HEIGHT);
    painter->AddRectFilled(at, max, imcol(palette.surface_raised));
    pixel_row(painter, at.x, max.x, max.y - 1, palette.border);
    const TextStyle title_style{FontFamily::Display, columns.table_width >= 540.0f ? 11.0f : 10.0f};
    for (std::size_t k = 0; k < 7; ++k) {
        const char* title = event_column_titles()[k];
        const float h = text_size(title_style, title).y;
        draw_text(painter, title_style, ImVec2(at.x + columns.starts[k], at.y + (HEADER_HEIGHT - h) / 2.0f),
                  palette.text_muted, title);
    }
}

}  // namespace

// Shrinks the six fixed columns by a common factor when space is short and gives the rest to the
// comment. At 800 wide the factor is 1, the gaps are 6, and the comment gets 800 - (36 + 524 + 20)
// = 220, starting at 570 and ending 10 before the right edge.
EventColumns event_columns(float available_width) {
    EventColumns c;
    // Infinite, NaN and too small widths all become 320, so the table may be wider than its room.
    const float a = std::isfinite(available_width) ? std::max(available_width, 320.0f) : 320.0f;
    c.table_width = a;
    c.gap = a >= 620.0f ? 6.0f : 4.0f;
    const float min_comment = a >= 520.0f ? 72.0f : 54.0f;
    // The 20 is the 10 of margin at each end. The comment's minimum is set aside first; the cap at
    // 1 means spare room never widens these columns.
    const float f = std::min(std::max(a - 20.0f - 6.0f * c.gap - min_comment, 140.0f) / BASE_SUM, 1.0f);
    float sum = 0.0f;
    for (std::size_t i = 0; i < 6; ++i) {
        c.widths[i] = std::max(BASE_WIDTHS[i] * f, 20.0f);
        sum += c.widths[i];
    }
    // The floor of 20 on narrow columns can use more than the factor allowed. At 320 wide the
    // remainder is about 48, so the minimum of 54 wins and the comment reaches into the right
    // margin.
    c.comment_width = std::max(a - (6.0f * c.gap + sum + 20.0f), min_comment);
    float x = 10.0f;
    for (std::size_t i = 0; i < 7; ++i) {
        c.starts[i] = x;
        if (i < 6) x += c.widths[i] + c.gap;
    }
    return c;
}

// Any k from 6 up gives the comment's width, as `widths` holds just the first six.
float event_column_width(const EventColumns& columns, std::size_t k) {
    return k < 6 ? columns.widths[k] : columns.comment_width;
}

const std::array<const char*, 7>& event_column_titles() {
    static const std::array<const char*, 7> titles = {"Type",          "№",           "Distance, km", "Loss, dB",
                                                      "Reflection, dB", "Slope, dB/km", "Comment"};
    return titles;
}

// The order must match event_column_titles() from its second title on. Distance is converted from
// metres, so 12345.6 m reads "12.346"; a missing reflectance or slope shows as a dash, not as
// zero.
std::array<std::string, 6> event_row_texts(const Trace& trace, const TraceEvent& event) {
    return {
        fmt::format("{}", event.number),
        fmt::format("{:.3f}", sample_distance_m(trace, event.sample_index) / 1000.0),
        fmt::format("{:.3f}", event.loss_db),
        event.reflectance_db ? fmt::format("{:.1f}", *event.reflectance_db) : std::string("—"),
        event.slope_db_km ? fmt::format("{:.3f}", *event.slope_db_km) : std::string("—"),
        event.comment,
    };
}

// The row in the result means something only when the action is not None; without a click it stays
// at 0.
std::pair<std::size_t, EventTableAction> show_event_table(const ViewerApp& app, const Palette& palette) {
    std::pair<std::size_t, EventTableAction> result{0, EventTableAction::None};
    EventColumns columns = event_columns(ImGui::GetContentRegionAvail().x);
    const float a = columns.table_width;
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const ImVec2 hmin = ImGui::GetCursorScreenPos();
    // The body starts right under the band, without the item spacing.
    ImGui::SetCursorScreenPos(ImVec2(hmin.x, hmin.y + HEADER_HEIGHT));

    const ImVec2 bmin = ImGui::GetCursorScreenPos();
    const ImVec2 body = ImGui::GetContentRegionAvail();
    const TextStyle hint{FontFamily::Proportional, 12.0f};
    const Trace* trace = app.current_trace();
    if (trace == nullptr) {
        draw_centred(painter, hint, bmin.x + body.x / 2.0f, bmin.y + body.y / 2.0f, palette.text_faint,
                     "Events will appear here after a trace is loaded.");
    } else if (trace->events.empty()) {
        draw_centred(painter, hint, bmin.x + body.x / 2.0f, bmin.y + 40.0f, palette.text_faint,
                     "This trace has no events. Add one from the Events menu or the Add event button.");
    } else {
        SelectedRowFollower follower(app.selected_event, trace->events.size());
        // Has to run before BeginChild: it sets the scroll of the next window and measures the
        // height that window is about to fill.
        follower.begin();
        ImGui::BeginChild("events_scroll", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_NoBackground);
        // Without this, item spacing would add to each row's height and the follower's row
        // positions would drift further off with each row.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
        // The rows and their columns take the room beside the scroll bar; the
        // header's titles follow the same columns.
        columns = event_columns(ImGui::GetContentRegionAvail().x);
        show_event_rows(*trace, app.selected_event, palette, columns, result);
        ImGui::PopStyleVar();
        // Called while the scroll area is still the current window, since it reads that window's
        // scroll offset and height.
        follower.end();
        ImGui::EndChild();
    }
    draw_event_header(painter, hmin, a, columns, palette);
    return result;
}

void show_central_area(ViewerApp& app, std::optional<CommandRequest>& pending, const Palette& palette) {
    (void)pending;  // nothing here runs a command
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // The extra 8 is the gap between the frames. In an area 600 high the graph gets 402 and the
    // table starts at 410.
    const float table_block = app.event_table_visible ? TABLE_PANEL_HEIGHT + 8.0f : 0.0f;
    const float graph_height = std::max(avail.y - table_block, 1.0f);

    if (app.event_table_visible) {
        const ImVec2 tpos(origin.x, origin.y + avail.y - TABLE_PANEL_HEIGHT);
        begin_framed_child("events_center", tpos, ImVec2(avail.x, TABLE_PANEL_HEIGHT), palette);
        const auto [row, action] = show_event_table(app, palette);
        ImGui::EndChild();
        if (action != EventTableAction::None) {
            // Set before the dialog is opened, so the double-clicked row is already the selected
            // event by then.
            app.selected_event = row;
            if (action == EventTableAction::Open) open_event_dialog(app, EventDialogMode::Properties);
        }
    }

    begin_framed_child("trace_graph_frame", origin, ImVec2(avail.x, graph_height), palette);
    show_trace_graph(app.current_open_trace(), graph_options(app.settings, app.selected_event), app.view, palette);
    ImGui::EndChild();
}

}  // namespace rv
