/*
 * Draws the graph of one OTDR trace and turns mouse input into changes of the view.
 * show_trace_graph reserves the area as a single ImGui item and lets handle_input change the
 * ViewWindow; only then does it work out the visible samples and the level range and draw the
 * layers from them, so a drag shows in the same frame. ViewWindow keeps the visible stretch and
 * both cursors as fractions 0 to 1 of the trace, and the drag state too, since a drag spans many
 * frames. Long stretches are thinned to a low and a high point per pixel column before they are
 * drawn.
 */
#include "src/graph/trace_graph.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>

#include "core/edit/trace_ops.h"
#include "core/model/trace.h"
#include "src/ui/device_pixels.h"
#include "src/ui/widgets.h"
#include "src/theme/theme.h"
#include "src/toolkit/imgui_internals.h"

namespace rv {

namespace {

// Scroll points per wheel notch, and the zoom factor of one Ctrl+wheel point.
constexpr double SCROLL_POINTS_PER_NOTCH = 50.0;
// One notch is 50 points, so it zooms by exp(50 / 200), about 1.28.
constexpr double CTRL_ZOOM_PER_POINT = 1.0 / 200.0;


// std::clamp hands a NaN through unchanged, so NaN is caught first and becomes 0.
double clamp01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

// floor/ceil of f x (n - 1) as an index, held to 0..n - 1 before the cast.
std::size_t index_of(double scaled, std::size_t n) {
    // n must be at least 1, or the subtraction wraps.
    const double last = static_cast<double>(n - 1);
    // Written as a negation so that NaN also ends up at index 0; converting NaN or an out-of-range
    // double to an integer is undefined.
    if (!(scaled > 0.0)) return 0;
    if (scaled >= last) return n - 1;
    return static_cast<std::size_t>(scaled);
}

// The plot rectangle in screen pixels. width() and height() are at least 1, so callers can divide
// by them even when the area has collapsed; points on the edges count as inside.
struct Plot {
    float left = 0, top = 0, right = 0, bottom = 0;
    float width() const { return std::max(right - left, 1.0f); }
    float height() const { return std::max(bottom - top, 1.0f); }
    bool contains(ImVec2 p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

// k must not lie before vis.i0, as the unsigned difference would wrap. With i0 = 100, a span of
// 200 and a plot 800 wide, sample 150 lands 200 pixels right of the left edge.
float sample_x(const Plot& plot, const VisibleSamples& vis, std::size_t k) {
    return plot.left + static_cast<float>(static_cast<double>(k - vis.i0) / vis.span * plot.width());
}

// ---- input

void handle_input(const Trace& trace, ViewWindow& view, const Plot& plot) {
    // The IsItem calls below ask about the item submitted last, the invisible button of
    // show_trace_graph, so no other item may come in between.
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = io.MousePos;
    const double m = min_view_width(&trace);
    const double width = plot.width();
    // The item also covers the margins with the axis labels; wheel input counts over the plot
    // itself only.
    const bool over_plot = ImGui::IsItemHovered() && plot.contains(mouse);
    // The pointer's place across the plot, 0 at the left and 1 at the right; zooming uses it as
    // the fixed point.
    const double a = clamp01((mouse.x - plot.left) / width);

    if (over_plot) {
        double zoom = 1.0;
        double dx = io.MouseWheelH * SCROLL_POINTS_PER_NOTCH;
        double dy = io.MouseWheel * SCROLL_POINTS_PER_NOTCH;
        if (io.KeyCtrl && (dy != 0.0 || dx != 0.0)) {
            zoom = std::exp(dy * CTRL_ZOOM_PER_POINT);
            // Cleared so that the same wheel turn does not scroll as well. A purely horizontal
            // turn with Ctrl gives a zoom of exp(0) = 1 and so does nothing.
            dx = dy = 0.0;
        }
        apply_scroll(view, zoom, dx, dy, io.KeyShift, a, width, m);
    }

    // A press in the margins activates the item but starts no drag.
    if (ImGui::IsItemActivated() && plot.contains(mouse)) {
        const int hit = view.hit_cursor(plot.left, plot.right, mouse.x);
        // A press on a cursor line drags that cursor; anywhere else in the plot it pans.
        view.drag_mode = hit == 1 ? DragMode::CursorA : hit == 2 ? DragMode::CursorB : DragMode::Pan;
        view.drag_active = true;
        view.drag_start_px = mouse.x;
        // The window at the moment of the press is kept, and panning works from the whole distance
        // moved since then. Adding up steps per frame would gather rounding errors and lose the
        // grip once the view has hit an edge.
        view.drag_start_x0 = view.x0;
        view.drag_start_x1 = view.x1;
    }

    if (ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        // Held to 0..1, so a cursor dragged outside the plot stops at the edge of the visible
        // window.
        const double g = clamp01((mouse.x - plot.left) / width);
        const double w = std::max(view.x1 - view.x0, 1e-9);
        if (view.drag_mode == DragMode::CursorA) {
            view.cursor_a = clamp01(view.x0 + w * g);
        } else if (view.drag_mode == DragMode::CursorB) {
            view.cursor_b = clamp01(view.x0 + w * g);
        } else if (view.drag_mode == DragMode::Pan && view.drag_active) {
            const double sw = view.drag_start_x1 - view.drag_start_x0;
            const double moved = (static_cast<double>(mouse.x) - view.drag_start_px) / width * sw;
            // With a view of 0.4..0.6 and a plot 800 wide, moving the pointer 200 right gives
            // moved = 0.05 and a view of 0.35..0.55. Clamping x0 and deriving x1 from it keeps the
            // width at the trace's ends; the inner max keeps the clamp bounds in order when sw
            // exceeds 1.
            view.x0 = std::clamp(view.drag_start_x0 - moved, 0.0, std::max(1.0 - sw, 0.0));
            view.x1 = view.x0 + sw;
        }
    }

    const bool released = ImGui::IsItemDeactivated();
    // The second test ends a drag whose button is up although the item did not report its end in
    // this frame.
    if (released || (view.drag_mode != DragMode::None && !ImGui::IsMouseDown(ImGuiMouseButton_Left))) {
        view.drag_mode = DragMode::None;
        view.drag_active = false;
    }

    // Tested before the single click, so a double click shows the whole trace and leaves the
    // cursors where they are.
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        view.x0 = 0.0;
        view.x1 = 1.0;
    } else if (released && ImGui::IsMouseReleased(ImGuiMouseButton_Left) && toolkit::last_click_count(0) < 2 &&
               toolkit::pointer_travel_sqr(0) <= io.MouseDragThreshold * io.MouseDragThreshold &&
               plot.contains(mouse)) {
        // Reached only by a release that is not part of a double click and whose pointer stayed
        // within ImGui's drag threshold (compared as squares), so the end of a pan does not move a
        // cursor.
        click_cursor(view, pointer_to_fraction(view, mouse.x, plot.left, plot.width()));
    }

    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) {
        const bool near_cursor = view.hit_cursor(plot.left, plot.right, mouse.x) != 0;
        if (view.drag_mode == DragMode::CursorA || view.drag_mode == DragMode::CursorB || near_cursor) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
        } else if (view.drag_mode == DragMode::Pan && view.drag_active) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);  // ImGui has no closed hand
        } else if (view.x1 - view.x0 < 0.999) {
            // The hand invites panning, which has no effect while practically the whole trace is
            // in view.
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
    }
}

// ---- drawing

void draw_grid_and_axes(ImDrawList* painter, const Trace& trace, const GraphOptions& options, const Palette& palette,
                        const Plot& plot, ImVec2 wmin, ImVec2 wmax, const VisibleSamples& vis,
                        const LevelRange& range) {
    const TextStyle mono10{FontFamily::Monospace, 10.0f};
    const ImU32 faint = imcol(palette.text_faint);
    const float h = plot.height();
    const float w = plot.width();
    if (options.show_grid) {
        // The top edge, i = 0, gets no line here, but the next loop does give it a label.
        for (int i = 1; i <= 5; ++i) {
            const float y = plot.top + h * static_cast<float>(i) / 5.0f;
            pixel_row(painter, plot.left, plot.left + w, y, palette.border);
        }
        // Six values give six labels, which the loop below relies on when it indexes 0 to 5.
        const std::vector<std::string> labels = axis_labels(level_axis_values(range));
        for (int i = 0; i <= 5; ++i) {
            const std::string& label = labels[static_cast<std::size_t>(i)];
            const float line_y = plot.top + h * static_cast<float>(i) / 5.0f;
            const ImVec2 size = text_size(mono10, label);
            draw_text(painter, mono10, ImVec2(wmin.x + 6.0f, line_y + 3.0f - size.y), palette.text_faint, label);
        }
    }
    {
        // The units dB and km are drawn even when the grid and its numbers are off.
        const ImVec2 size = text_size(mono10, "dB");
        draw_text(painter, mono10, ImVec2(wmin.x + 6.0f, wmin.y + 10.0f - size.y / 2.0f), palette.text_faint, "dB");
    }
    if (options.show_grid) {
        const std::vector<std::string> labels =
            axis_labels(distance_axis_values(vis, trace));
        for (int i = 0; i <= 5; ++i) {
            const float x = plot.left + w * static_cast<float>(i) / 5.0f;
            pixel_column(painter, x, plot.top, plot.top + h, palette.border);
            const std::string& label = labels[static_cast<std::size_t>(i)];
            const ImVec2 size = text_size(mono10, label);
            // Labels are centred under their columns, except the last one, which ends at its
            // column so that it does not run into the right margin.
            const float lx = i == 5 ? x - size.x : x - size.x / 2.0f;
            draw_text(painter, mono10, ImVec2(lx, plot.bottom + 7.0f), palette.text_faint, label);
        }
    }
    const ImVec2 km = text_size(mono10, "km");
    painter->AddText(font_for(FontFamily::Monospace, 10.0f), 10.0f, ImVec2(wmax.x - 3.0f - km.x, plot.bottom + 7.0f),
                     faint, "km");
}

void draw_break_highlight(ImDrawList* painter, const Trace& trace, const Palette& palette, const Plot& plot,
                          const VisibleSamples& vis) {
    const auto end = std::find_if(trace.events.begin(), trace.events.end(),
                                  [](const TraceEvent& e) { return e.kind == EventKind::End; });
    // Besides skipping an end outside the view, this keeps the index subtraction in sample_x from
    // wrapping.
    if (end == trace.events.end() || end->sample_index < vis.i0 || end->sample_index > vis.i1) return;
    // The theme is told from the red part of the background colour; the tint is slightly more
    // opaque on a light one.
    const bool dark = palette.background.r < 129;
    Rgba tint = palette.danger;
    tint.a = dark ? 20 : 24;
    const float x = sample_x(plot, vis, static_cast<std::size_t>(end->sample_index));
    painter->AddRectFilled(ImVec2(x, plot.top), ImVec2(plot.right, plot.top + plot.height()), imcol(tint));
}

// One run of points as joined segments, each running half a pixel past both
// of its ends. ImGui cuts a line square at its end points, so two segments
// meeting at an angle leave a notch outside the joint; with a point or two a
// column (the min/max curve turns at nearly every point) the notches read as
// empty columns. A single polyline is no way out: ImGui joins it by averaging
// the normals of neighbouring segments, which makes a spike (down and straight
// back up) collapse to nothing.
void stroke_joined(ImDrawList* painter, std::span<const ImVec2> run, ImU32 colour) {
    // Starts at the second point, so a run of none or one draws nothing.
    for (std::size_t j = 1; j < run.size(); ++j) {
        ImVec2 a = run[j - 1];
        ImVec2 b = run[j];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Two points at the same place have no direction, and dividing by their length would give
        // NaN.
        if (length > 1e-6f) {
            // From (0, 0) to (3, 4) the length is 5 and the extension is (0.3, 0.4), so the line
            // runs from (-0.3, -0.4) to (3.3, 4.4).
            const float ex = dx / length * 0.5f;
            const float ey = dy / length * 0.5f;
            a = ImVec2(a.x - ex, a.y - ey);
            b = ImVec2(b.x + ex, b.y + ey);
        }
        painter->AddLine(a, b, colour, 1.0f);
    }
}

void draw_curve(ImDrawList* painter, std::span<const double> levels, const LevelSummary& summary,
                const Palette& palette, const Plot& plot, const VisibleSamples& vis, const LevelRange& range) {
    // One column per pixel, rounded up: 800.4 pixels give 801. The limits of 1 and 4096 hold
    // before the cast.
    const auto columns = static_cast<std::size_t>(std::clamp(std::ceil(plot.width()), 1.0f, 4096.0f));
    const std::vector<std::size_t> picks = curve_indices(levels, summary, vis.i0, vis.i1, columns);
    std::vector<ImVec2> run;
    run.reserve(picks.size());
    const ImU32 colour = imcol(palette.text);
    const DeviceFringe fringe(painter);
    for (const std::size_t k : picks) {
        // A NaN level has no place on the curve: the line breaks there.
        if (std::isnan(levels[k])) {
            stroke_joined(painter, run, colour);
            run.clear();
            continue;
        }
        run.emplace_back(sample_x(plot, vis, k), value_to_y(levels[k], range, plot.top, plot.bottom));
    }
    // No NaN follows the last run, so it is still waiting to be drawn here. If all levels are NaN
    // the run is empty and nothing appears.
    stroke_joined(painter, run, colour);
}

// Every visible event as a dot; the selected one also ringed, so that it can be
// told from the others on the curve.
void draw_event_points(ImDrawList* painter, const Trace& trace, std::span<const double> levels,
                       const Palette& palette, const Plot& plot, const VisibleSamples& vis,
                       const LevelRange& range, std::optional<std::size_t> selected) {
    const DeviceFringe fringe(painter);
    for (std::size_t i = 0; i < trace.events.size(); ++i) {
        const TraceEvent& e = trace.events[i];
        // vis.i1 is a valid index, so this test also keeps an event whose index lies beyond the
        // samples from reading past the end of levels.
        if (e.sample_index < vis.i0 || e.sample_index > vis.i1) continue;
        const auto k = static_cast<std::size_t>(e.sample_index);
        const ImVec2 at(sample_x(plot, vis, k), value_to_y(levels[k], range, plot.top, plot.bottom));
        painter->AddCircleFilled(at, 3.0f, imcol(palette.accent));
        // An absent selection equals no index, so then no dot gets a ring.
        if (selected == i) painter->AddCircle(at, 6.5f, imcol(palette.accent), 0, 1.5f);
    }
}

// Cursors A (info, the blue cursor) and B (accent): a 1-pixel line across the
// plot at each one's place in the visible window, its letter above the plot.
void draw_cursors(ImDrawList* painter, const ViewWindow& view, const Palette& palette, const Plot& plot) {
    const TextStyle letter{FontFamily::Display, 11.0f};
    const struct {
        double at;
        Rgba colour;
        std::string_view name;
    } cursors[] = {{view.cursor_a, palette.info, "A"}, {view.cursor_b, palette.accent, "B"}};
    for (const auto& c : cursors) {
        // No position comes back for a cursor that is not to be shown in this window, and it is
        // left out.
        const std::optional<double> x = view.cursor_x(c.at, plot.left, plot.right);
        if (!x) continue;
        // A place of 412.7 becomes column 412, and the letter is centred at 412.5, the middle of
        // that one-pixel line.
        const float column = std::floor(static_cast<float>(*x));
        pixel_column(painter, column, plot.top, plot.bottom, c.colour);
        draw_text_at(painter, letter, ImVec2(column + 0.5f, plot.top - 10.0f), TextAnchor::Centre, c.colour, c.name);
    }
}

// One hint line of the empty card: plain pieces and key caps.
struct HintPiece {
    std::string_view text;
    bool key = false;
};

void draw_hint_line(ImDrawList* painter, const Palette& palette, ImVec2 card_min, float centre_y,
                    std::initializer_list<HintPiece> pieces) {
    const TextStyle plain{FontFamily::Proportional, 13.0f};
    const TextStyle key{FontFamily::Monospace, 11.0f};
    painter->AddCircleFilled(ImVec2(card_min.x + 23.0f, centre_y), 3.0f, imcol(palette.accent));
    float x = card_min.x + 36.0f;
    for (const HintPiece& p : pieces) {
        if (p.key) {
            const ImVec2 size = text_size(key, p.text);
            const PixelBox cap = whole_pixels(ImVec2(x - 2.0f, centre_y - 9.0f), ImVec2(x + size.x + 10.0f, centre_y + 9.0f));
            painter->AddRectFilled(cap.min, cap.max, imcol(palette.surface), 3.0f);
            pixel_outline(painter, cap, palette.border, 3.0f);
            draw_text(painter, key, ImVec2(x + 2.0f, centre_y - size.y / 2.0f), palette.text, p.text);
            // The cap ends 10 past the text width, so the next piece starts 6 pixels after it.
            x += size.x + 16.0f;
        } else {
            const ImVec2 size = text_size(plain, p.text);
            draw_text(painter, plain, ImVec2(x, centre_y - size.y / 2.0f), palette.text_muted, p.text);
            x += size.x;
        }
    }
}

void draw_empty_card(ImDrawList* painter, const Palette& palette, ImVec2 wmin, ImVec2 wmax) {
    const float ww = wmax.x - wmin.x;
    // An area 350 wide gives a card of 310, and one of 500 gives 360. Below 300 the card stays at
    // 260, and whatever sticks out is cut by the clip rectangle of show_trace_graph.
    const float cw = std::clamp(ww - 40.0f, 260.0f, 360.0f);
    const float ch = 152.0f;
    const float cx = (wmin.x + wmax.x) / 2.0f;
    const float cy = (wmin.y + wmax.y) / 2.0f - 6.0f;
    const PixelBox card = whole_pixels(ImVec2(cx - cw / 2.0f, cy - ch / 2.0f), ImVec2(cx + cw / 2.0f, cy + ch / 2.0f));
    // The texts are placed from the rounded corner, so they keep their distance from the card's
    // drawn edge.
    const ImVec2 cmin = card.min;
    painter->AddRectFilled(card.min, card.max, imcol(palette.surface_raised), 7.0f);
    pixel_outline(painter, card, palette.border, 7.0f);
    const TextStyle title{FontFamily::Display, 19.0f};
    const ImVec2 ts = text_size(title, "Load OTDR trace");
    draw_text(painter, title, ImVec2(cmin.x + 20.0f, cmin.y + 26.0f - ts.y / 2.0f), palette.text, "Load OTDR trace");
    draw_hint_line(painter, palette, cmin, cmin.y + 62.0f,
                   {{"Select menu item "}, {"File", true}, {" › "}, {"Open", true}});
    draw_hint_line(painter, palette, cmin, cmin.y + 88.0f,
                   {{"Click the "}, {"Open", true}, {" button in the toolbar"}});
    draw_hint_line(painter, palette, cmin, cmin.y + 114.0f, {{"Drag and drop files or folders onto this window"}});
}

}  // namespace

VisibleSamples visible_samples(std::size_t n, double x0, double x1) {
    VisibleSamples v;
    // Fewer than two samples have no span to show, so the defaults are returned.
    if (n < 2) return v;
    const double last = static_cast<double>(n - 1);
    // The left end rounds down and the right end up, so the curve reaches both plot edges. With n
    // = 1001, x0 = 0.2504 and x1 = 0.7501 the samples are 250 to 751 and the span is 501.
    const double f0 = std::floor(clamp01(x0) * last);
    const double c1 = std::ceil(clamp01(x1) * last);
    v.i0 = std::min(index_of(f0, n), n - 1);
    const std::size_t ceil1 = index_of(c1, n);
    v.i1 = v.i0 < ceil1 ? ceil1 : v.i0 + 1;
    // At the very end of the trace i0 + 1 would be n, one too far. i1 then falls back to i0, and
    // the span is set to 1 because sample_x divides by it.
    v.i1 = std::min(v.i1, n - 1);
    v.span = v.i1 > v.i0 ? static_cast<double>(v.i1 - v.i0) : 1.0;
    return v;
}

namespace {

LevelRange range_of(const LevelExtremes& x) {
    LevelRange r;
    // Without a usable finite pair the default range stands, so the axes still have something to
    // show.
    if (!x.any || x.bad || !std::isfinite(x.lo) || !std::isfinite(x.hi)) return r;
    r.ymin = x.lo;
    r.ymax = x.hi;
    // A difference of two finite doubles can still overflow to infinity.
    const double diff = x.hi - x.lo;
    // Adds 6 % of the difference: levels from -30 to 20 give a pad of 3. A flat curve is treated
    // as 1e-6 high, so its pad is not zero.
    r.pad = std::isfinite(diff) ? std::max(diff, 1e-6) * 0.06 : 0.0;
    return r;
}

// i1 is the last index itself, not one past it.
bool valid_span(std::span<const double> levels, std::size_t i0, std::size_t i1) {
    return !levels.empty() && i0 <= i1 && i1 < levels.size();
}

std::vector<std::size_t> pick_curve(std::span<const double> levels, const LevelSummary* summary, std::size_t i0,
                                    std::size_t i1, std::size_t columns) {
    std::vector<std::size_t> out;
    if (!valid_span(levels, i0, i1)) return out;
    const std::size_t count = i1 - i0 + 1;
    // A stretch within the budget is drawn sample by sample, with nothing thinned out.
    if (count <= MAX_CURVE_POINTS) {
        out.reserve(count);
        for (std::size_t k = i0; k <= i1; ++k) out.push_back(k);
        return out;
    }
    // Two points a column plus the first and the last sample stay within the budget.
    columns = std::clamp<std::size_t>(columns, 1, MAX_CURVE_POINTS / 2 - 1);
    out.reserve(2 * columns + 2);
    out.push_back(i0);
    for (std::size_t c = 0; c < columns; ++c) {
        // Each column covers b up to but not including e, and its e is the next column's b, so no
        // sample is skipped or counted twice. Ten samples from 0 in four columns split at 0, 2, 5,
        // 7 and 10.
        const std::size_t b = i0 + count * c / columns;
        const std::size_t e = i0 + count * (c + 1) / columns;
        if (b >= e) continue;
        const LevelExtremes x = level_extremes(levels, summary, b, e);
        // Low and high are taken in index order, so the curve runs from left to right and a narrow
        // spike survives the thinning. out already holds i0, so back() is valid, and the
        // comparison drops a repeat when both extremes are one sample.
        for (const std::size_t k : {std::min(x.lo_at, x.hi_at), std::max(x.lo_at, x.hi_at)}) {
            if (k != out.back()) out.push_back(k);
        }
    }
    if (out.back() != i1) out.push_back(i1);
    return out;
}

}  // namespace

LevelRange level_range(std::span<const double> levels, std::size_t i0, std::size_t i1) {
    if (!valid_span(levels, i0, i1)) return {};
    // level_extremes takes an end one past the last index, hence i1 + 1. With nullptr it gets no
    // summary and works from the levels alone.
    return range_of(level_extremes(levels, nullptr, i0, i1 + 1));
}

// Takes the same steps as the overload above but hands over the summary; it must belong to these
// levels.
LevelRange level_range(std::span<const double> levels, const LevelSummary& summary, std::size_t i0,
                       std::size_t i1) {
    if (!valid_span(levels, i0, i1)) return {};
    return range_of(level_extremes(levels, &summary, i0, i1 + 1));
}

std::vector<std::size_t> curve_indices(std::span<const double> levels, std::size_t i0, std::size_t i1,
                                       std::size_t columns) {
    return pick_curve(levels, nullptr, i0, i1, columns);
}

std::vector<std::size_t> curve_indices(std::span<const double> levels, const LevelSummary& summary,
                                       std::size_t i0, std::size_t i1, std::size_t columns) {
    return pick_curve(levels, &summary, i0, i1, columns);
}

std::array<double, 6> level_axis_values(const LevelRange& range) {
    std::array<double, 6> v{};
    // Starts with the highest value, matching the grid rows, which are drawn from the top down.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = range.top() - static_cast<double>(i) * range.extent() / 5.0;
    return v;
}

std::array<double, 6> distance_axis_values(const VisibleSamples& vis, const Trace& trace) {
    const double d0 = sample_distance_m(trace, vis.i0);
    const double d1 = sample_distance_m(trace, vis.i1);
    std::array<double, 6> v{};
    // Spaces six values evenly in kilometres: from 2000 m to 7000 m they are 2, 3, 4, 5, 6 and 7.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = d0 / 1000.0 + (d1 - d0) / 1000.0 * static_cast<double>(i) / 5.0;
    return v;
}

std::vector<std::string> axis_labels(std::span<const double> values) {
    // A value just below 0 (where an axis crosses the fibre's start) reads 0, not -0.
    const auto label = [](double v, int decimals) {
        std::string text = fmt::format("{:.{}f}", v, decimals);
        // "-0.00" holds nothing but a minus, zeros and a point and loses its sign; "-0.01" keeps
        // it.
        if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
        return text;
    };
    std::vector<std::string> labels;
    // Adds decimals until no two neighbours read the same: 1.001 and 1.002 are both 1.00 at two
    // decimals but differ at three. Equal values never come apart, so the loop then ends at
    // AXIS_MAX_DECIMALS with the last labels made.
    for (int decimals = 2; decimals <= AXIS_MAX_DECIMALS; ++decimals) {
        labels.clear();
        for (const double v : values) labels.push_back(label(v, decimals));
        if (std::adjacent_find(labels.begin(), labels.end()) == labels.end()) break;
    }
    return labels;
}

float value_to_y(double level, const LevelRange& range, float plot_top, float plot_bottom) {
    const double h = std::max(static_cast<double>(plot_bottom - plot_top), 1.0);
    // An extent of zero or infinity would make the division useless, so 1 stands in for it.
    const double extent = range.extent() > 0.0 && std::isfinite(range.extent()) ? range.extent() : 1.0;
    // Screen y grows downwards, so higher levels get smaller values. With a plot from 100 to 600,
    // a bottom of -5 and an extent of 50, level 20 lands at 600 - 25 / 50 * 500 = 350.
    double y = plot_bottom - (level - range.bottom()) / extent * h;
    if (std::isnan(y)) y = plot_top + h / 2.0;
    // Points may lie up to one plot height outside, so lines can still leave the plot, while
    // infinite values become finite before the cast to float.
    y = std::clamp(y, plot_top - h, plot_bottom + h);
    return static_cast<float>(y);
}

void pan_window(ViewWindow& view, double d, double plot_width) {
    // An infinite or NaN step would spoil x0 and x1 for all later frames.
    if (!std::isfinite(d)) return;
    const double w = std::max(view.x1 - view.x0, 1e-9);
    const double p = std::max(plot_width, 1.0);
    // Moves 2.4 times as far as the scroll points: 50 points on a plot 800 wide with half the
    // trace in view shift it by 50 / 800 * 0.5 * 2.4 = 0.075. The width stays the same at both
    // ends.
    view.x0 = std::clamp(view.x0 + d / p * w * 2.4, 0.0, std::max(1.0 - w, 0.0));
    view.x1 = view.x0 + w;
}

double pointer_to_fraction(const ViewWindow& view, float px, float left, float plot_width) {
    const double g = clamp01((static_cast<double>(px) - left) / std::max(static_cast<double>(plot_width), 1.0));
    const double w = std::max(view.x1 - view.x0, 1e-9);
    return clamp01(view.x0 + w * g);
}

void click_cursor(ViewWindow& view, double v) {
    // The nearer cursor jumps to the click, and a tie goes to A: with A at 0.25 and B at 0.75, a
    // click at 0.5 moves A.
    if (std::abs(view.cursor_b - v) >= std::abs(view.cursor_a - v)) {
        view.cursor_a = v;
    } else {
        view.cursor_b = v;
    }
}

void apply_scroll(ViewWindow& view, double zoom, double dx, double dy, bool shift, double a, double plot_width,
                  double min_width) {
    // A real zoom factor takes precedence and ends the call; a factor this close to 1 counts as
    // none.
    if (std::abs(zoom - 1.0) > 0.0005) {
        view.zoom_about(a, zoom, min_width);
        return;
    }
    // Tiny remainders of a scroll on both axes are ignored.
    if (std::abs(dx) <= 0.01 && std::abs(dy) <= 0.01) return;
    if (shift) {
        // With Shift either direction pans; the horizontal part is preferred when there is one.
        pan_window(view, std::abs(dx) > 0.01 ? dx : dy, plot_width);
    } else if (std::abs(dx) > std::abs(dy)) {
        pan_window(view, dx, plot_width);
    } else {
        // Mostly vertical scrolling zooms, and so does a tie. One notch of 50 points gives
        // exp(0.15), about 1.16, gentler than with Ctrl.
        view.zoom_about(a, std::exp(dy * 0.003), min_width);
    }
}

void show_trace_graph(const OpenTrace* shown, const GraphOptions& options, ViewWindow& view, const Palette& palette) {
    const Trace* trace = shown ? &shown->trace : nullptr;
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // InvisibleButton does not accept a zero size, and 120 leaves room for the margins: the plot
    // is then still 46 by 64.
    const ImVec2 size(std::max(avail.x, 120.0f), std::max(avail.y, 120.0f));
    const ImVec2 wmin = ImGui::GetCursorScreenPos();
    const ImVec2 wmax(wmin.x + size.x, wmin.y + size.y);
    ImGui::InvisibleButton("trace_graph", size);
    ImDrawList* painter = ImGui::GetWindowDrawList();
    // Needs the PopClipRect at the end, so none of the branches below may return early.
    painter->PushClipRect(wmin, wmax, true);
    painter->AddRectFilled(wmin, wmax, imcol(palette.surface));
    view.clamp();

    if (trace == nullptr) {
        draw_empty_card(painter, palette, wmin, wmax);
    } else if (trace->samples.size() < 2) {
        const TextStyle style{FontFamily::Proportional, 14.0f};
        const ImVec2 ts = text_size(style, "Trace has no samples");
        draw_text(painter, style,
                  ImVec2((wmin.x + wmax.x - ts.x) / 2.0f, (wmin.y + wmax.y - ts.y) / 2.0f), palette.text_muted,
                  "Trace has no samples");
    } else {
        // The margins hold the level labels at the left, the cursor letters above and the distance
        // labels below.
        const Plot plot{wmin.x + 56.0f, wmin.y + 26.0f, wmax.x - 18.0f, wmax.y - 30.0f};
        handle_input(*trace, view, plot);
        // Clamped once more because the input may just have changed the window that the sample
        // indexes are derived from.
        view.clamp();
        const std::span<const double> levels(trace->samples.data(), trace->samples.size());
        const VisibleSamples vis = visible_samples(levels.size(), view.x0, view.x1);
        // Fetched once and used for both the range and the curve, so the two rest on the same
        // extremes.
        const LevelSummary& summary = shown->document.measures.level_summary(*trace);
        const LevelRange range = level_range(levels, summary, vis.i0, vis.i1);
        draw_grid_and_axes(painter, *trace, options, palette, plot, wmin, wmax, vis, range);
        if (options.highlight_breaks) draw_break_highlight(painter, *trace, palette, plot, vis);
        // Under the curve, which stays whole where a cursor crosses it.
        if (options.show_cursors) draw_cursors(painter, view, palette, plot);
        draw_curve(painter, levels, summary, palette, plot, vis, range);
        // Drawn last, so the dots and the ring lie on top of the curve.
        if (options.events_as_points) draw_event_points(painter, *trace, levels, palette, plot, vis, range, options.selected_event);
    }
    painter->PopClipRect();
}

}  // namespace rv
