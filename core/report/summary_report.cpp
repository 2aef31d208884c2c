/*
 * Draws the report page as a PDF content stream: the drawing helpers append their operators to one
 * string, which summary_report_page creates, fills and returns. Blocks sit at fixed heights, with
 * y growing downwards, so no block moves when the one above it holds more. To keep to that,
 * parameter texts are cut to their column, the curve and event marks to the plot, and the table to
 * the rows that fit.
 */
#include "core/report/summary_report.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <fmt/format.h>

#include "core/datetime/datetime.h"
#include "core/edit/trace_ops.h"
#include "core/measure/measure.h"
#include "core/report/chart_common.h"
#include "core/report/pdf.h"
#include "core/report/report_text.h"

namespace rv {

namespace {

constexpr PdfColor INK = pdf_grey(0.05);
constexpr PdfColor TABLE_INK = pdf_grey(0.12);
constexpr PdfColor RULE = pdf_grey(0.18);
constexpr PdfColor GRID = pdf_grey(0.82);
constexpr PdfColor LABEL = pdf_grey(0.3);
constexpr PdfColor MARK = PdfColor{0.84, 0.1, 0.1};

// Since y grows downwards, the top is the smaller value. trace_chart repeats the width, 565.5 - 60
// = 505.5, and the height, 492 - 247 = 245, as plain numbers, so they have to change together.
constexpr double PLOT_LEFT = 60.0;
constexpr double PLOT_RIGHT = 565.5;
constexpr double PLOT_TOP = 247.0;
constexpr double PLOT_BOTTOM = 492.0;

std::string f3(double v) { return fmt::format("{:.3f}", v); }

// The page's right margin, where the rules end.
constexpr double RIGHT_MARGIN = 565.5;
// The right parameter column; the left one ends a little before it.
constexpr double RIGHT_COLUMN = 297.4;
constexpr double COLUMN_GAP = 6.0;

// A regular text at x, cut with "…" where it would run past `edge`.
void fitted_text(std::string& c, double x, double y, double size, PdfColor colour, std::string_view text,
                 double edge) {
    pdf_text(c, x, y, size, false, colour, fit_text_width(text, edge - x, size, false));
}

// Rows lie 11.3 apart from y 69.5, so the last one, row 10, sits at 182.5. Another row would land
// at 193.8, almost on the Summary header at 198.
void parameter_columns(std::string& c, const Trace& t) {
    const auto& h = t.header;
    auto row_y = [](int r) { return 69.5 + 11.3 * r; };
    auto left = [&](int r, const std::string& text) {
        fitted_text(c, 29.5, row_y(r), 9.0, INK, text, RIGHT_COLUMN - COLUMN_GAP);
    };
    auto right = [&](int r, const std::string& text) {
        fitted_text(c, RIGHT_COLUMN, row_y(r), 9.0, INK, text, RIGHT_MARGIN);
    };
    left(0, "Begin: " + job_info_value(t, "Begin"));
    right(0, "End: " + job_info_value(t, "End"));
    left(1, "Cable: " + h.cable_id);
    right(1, "Fiber: " + h.fiber_id);
    left(2, fmt::format("Range: {:.3f} km", h.acquisition_range_m / 1000.0));
    right(2, fmt::format("Pulse Width: {} ns", format_number(h.pulse_width_ns)));
    left(3, fmt::format("Wavelength: {} nm ({})", h.wavelength_nm, fiber_type_label(h.fiber_type)));
    right(3, fmt::format("Refractive index: {:.5f}", h.index_of_refraction));
    left(4, "Loss Threshold: 0.100 dB");
    right(4, "Refl. Threshold: -55.000 dB");
    left(5, "Date: " + report_date_time(t));
    right(5, "File: " + report_name(t));
    left(6, fmt::format("OTDR: {} S/N: {}", h.otdr_model, h.otdr_serial));
    left(7, fmt::format("Module: {} S/N: {}", h.module, h.module_serial));
    left(8, "Customer: " + job_info_value(t, "Customer"));
    right(8, "Job Name: " + job_info_value(t, "Job Name"));
    left(9, "Supplier: " + h.supplier);
    left(10, "Comment: " + h.other);
}

void trace_chart(std::string& c, const Trace& t) {
    pdf_section_header(c, "Trace", 238.0);
    const ChartAxes a = chart_axes(t);
    // The floor keeps y_of from dividing by zero when both bounds are equal. On an axis from 0 to
    // 10 dB, 5 dB lands at 492 - 0.5 × 245 = 369.5.
    const double span = std::max(a.y_hi - a.y_lo, 1e-9);
    auto y_of = [&](double v) { return PLOT_BOTTOM - (v - a.y_lo) / span * 245.0; };
    auto x_of = [&](double km) { return PLOT_LEFT + chart_x_fraction(a, km) * 505.5; };
    auto clamp_y = [](double y) { return std::clamp(y, PLOT_TOP, PLOT_BOTTOM); };

    for (const double v : axis_ticks(a.y_lo, a.y_hi, a.y_step)) {
        const double y = y_of(v);
        pdf_line(c, PLOT_LEFT, y, PLOT_RIGHT, y, GRID, 0.4);
        // Ticks on the edges get a line but no label: from 0 to 10 with step 5 only 5.00 is
        // written, which leaves the top to the "dB" unit.
        if (a.y_lo + 1e-9 < v && v < a.y_hi - 1e-9) pdf_text_right(c, 54.0, y + 2.4, false, LABEL, fmt::format("{:.2f}", v));
    }
    for (const double d : axis_ticks(a.x_min_km, a.x_max_km, a.x_step)) {
        const double x = x_of(d);
        pdf_line(c, x, PLOT_TOP, x, PLOT_BOTTOM, GRID, 0.4);
        // The "km" unit ends this same text line, so a tick within a quarter step of the axis end
        // has no label: with an end at 10 and step 2, 8 is written and 10 is not.
        if (d < a.x_max_km - 0.25 * a.x_step) pdf_text_centered(c, x, 503.0, 7.0, false, LABEL, distance_tick_label(d));
    }
    pdf_line(c, PLOT_LEFT, PLOT_TOP, PLOT_LEFT, PLOT_BOTTOM, pdf_grey(0.45), 0.5);
    pdf_line(c, PLOT_LEFT, PLOT_BOTTOM, PLOT_RIGHT, PLOT_BOTTOM, pdf_grey(0.45), 0.5);
    pdf_text(c, 41.0, 249.5, 7.0, false, pdf_grey(0.12), "dB");
    pdf_text_right(c, PLOT_RIGHT, 503.0, true, pdf_grey(0.12), "km");

    const auto indices = chart_sample_indices(t.samples.size());
    // Without samples the grid and axes remain, but the event marks are skipped along with the
    // curve.
    if (indices.empty()) return;
    // Samples beyond the acquisition range (or a spacing that is no distance) would
    // run past the plot: the line and the marks are cut to it.
    const PlotBox plot{PLOT_LEFT, PLOT_TOP, PLOT_RIGHT, PLOT_BOTTOM};
    auto x_of_sample = [&](std::uint64_t i) { return x_of(sample_distance_m(t, i) / 1000.0); };
    std::vector<PlotPoint> points;
    points.reserve(indices.size());
    for (const std::size_t i : indices) {
        // Levels outside the axis are flattened onto the plot's edge; points outside it sideways
        // are cut by clip_polyline instead.
        points.push_back({x_of_sample(i), clamp_y(y_of(chart_level(t.samples[i], a)))});
    }
    // pdf_polyline is given no colour or width, so both have to be set in the stream before it.
    c += "0.06 0.06 0.06 RG 0.55 w\n";
    pdf_polyline(c, clip_polyline(points, plot));
    for (const auto& e : t.events) {
        const double x = x_of_sample(e.sample_index);
        const double ye = clamp_y(y_of(event_mark_level(t, e, a)));
        // A mark reaches 18 above and below the event's level but stops at the plot's edges:
        // around y 250 it runs from 247 to 268.
        PlotPoint from{x, std::max(ye - 18.0, PLOT_TOP)}, to{x, std::min(ye + 18.0, PLOT_BOTTOM)};
        if (!clip_segment(plot, from, to)) continue;
        pdf_line(c, from.x, from.y, to.x, to.y, MARK, 0.6);
        // A triangle that would stick out of the plot is left off.
        if (e.kind == EventKind::Start && in_box(plot, x + 7.0, 261.0)) {
            // The start triangle points right at a fixed height near the top. The end triangle
            // points left and follows its mark, so it is dropped when the level is less than 17
            // below the plot's top.
            pdf_triangle(c, x + 1.0, 255.0, x + 7.0, 258.0, x + 1.0, 261.0, MARK);
        } else if (e.kind == EventKind::End && in_box(plot, x - 7.0, ye - 17.0)) {
            pdf_triangle(c, x - 1.0, ye - 17.0, x - 7.0, ye - 14.0, x - 1.0, ye - 11.0, MARK);
        }
    }
}

void event_table(std::string& c, const Trace& t) {
    pdf_section_header(c, "Event Table", 523.3);
    const double title_y = 534.6;
    pdf_text(c, 29.5, title_y, 9.0, false, INK, "No.");
    pdf_text(c, 49.5, title_y, 9.0, false, INK, "Type");
    pdf_text(c, 136.6, title_y, 9.0, false, INK, "Distance, km");
    pdf_text(c, 243.6, title_y, 9.0, false, INK, "Loss, dB");
    pdf_text(c, 350.6, title_y, 9.0, false, INK, "Reflection, dB");
    pdf_text(c, 457.7, title_y, 9.0, false, INK, "Attenuation, dB/km");
    pdf_line(c, 29.5, 538.0, RIGHT_MARGIN, 538.0, RULE, 0.55);

    const std::string dashes = "- - -";
    auto comment_of = [](const TraceEvent& e) { return std::string(trim_white_space(e.comment)); };
    auto height_of = [&](const TraceEvent& e) { return comment_of(e).empty() ? 16.8 : 25.6; };
    // One page only: the rows that start by y 824 are listed; when some are left
    // out, the last of those places says how many.
    std::size_t fit = 0;
    // Rows without a comment are 16.8 high, so 17 of them start between 551.4 and 820.2. With 18
    // such events fit is 17, 16 are drawn and the last place reports 2 more. The first place is
    // within 824, so fit is at least 1 when cut is set and fit - 1 cannot wrap. The drawing loop
    // has to advance by the same height_of.
    for (double y = 551.4; fit < t.events.size() && y <= 824.0; ++fit) y += height_of(t.events[fit]);
    const bool cut = fit < t.events.size();
    const std::size_t shown = cut ? fit - 1 : fit;

    double y = 551.4;
    std::size_t row = 0;
    for (const auto& e : std::span(t.events).first(shown)) {
        ++row;
        const double dist = sample_distance_m(t, e.sample_index) / 1000.0;
        pdf_text(c, 29.5, y, 9.0, false, TABLE_INK, fmt::format("{}", row));
        pdf_text(c, 44.5, y, 9.0, false, TABLE_INK, event_kind_label(e.kind));
        pdf_text(c, 136.6, y, 9.0, false, TABLE_INK, f3(dist));
        pdf_text(c, 243.6, y, 9.0, false, TABLE_INK,
                 e.kind == EventKind::End && e.loss_db == 0.0 ? dashes : f3(e.loss_db));
        pdf_text(c, 350.6, y, 9.0, false, TABLE_INK, e.reflectance_db ? f3(*e.reflectance_db) : dashes);
        pdf_text(c, 457.7, y, 9.0, false, TABLE_INK, e.slope_db_km ? f3(*e.slope_db_km) : dashes);
        const std::string comment = comment_of(e);
        if (!comment.empty()) fitted_text(c, 29.5, y + 8.9, 7.0, TABLE_INK, "Comment: " + comment, RIGHT_MARGIN);
        y += height_of(e);
        // y is already the next row's baseline, so the rule falls between this row's comment and
        // that row.
        pdf_line(c, 29.5, y - 10.0, RIGHT_MARGIN, y - 10.0, RULE, 0.45);
    }
    if (cut) {
        pdf_text(c, 29.5, y, 9.0, false, TABLE_INK,
                 fmt::format("\u2026 {} more events in the detail report.", t.events.size() - shown));
    }
}

}  // namespace

// The background has to come first, because whatever is drawn later is painted over what is
// already there. The end-to-end measurement feeds only the three summary figures.
std::string summary_report_page(const Trace& trace) {
    std::string c;
    pdf_page_background(c);
    const EndToEndMeasurement m = measure_end_to_end(trace);
    pdf_text_centered(c, 297.5, 40.8, 12.0, true, INK, "OTDR Report");
    pdf_section_header(c, "Parameters", 57.5);
    parameter_columns(c, trace);

    pdf_section_header(c, "Summary", 198.0);
    pdf_text(c, 29.5, 210.6, 9.0, false, INK, fmt::format("Fiber Length: {:.3f} km", m.length_m / 1000.0));
    pdf_text(c, 29.5, 221.8, 9.0, false, INK, fmt::format("Attenuation: {:.3f} dB/km", m.attenuation_db_km));
    pdf_text(c, RIGHT_COLUMN, 210.6, 9.0, false, INK, fmt::format("Total Loss: {:.3f} dB", m.loss_db));

    trace_chart(c, trace);
    event_table(c, trace);
    return c;
}

}  // namespace rv
