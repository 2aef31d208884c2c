/*
 * Builds the detail report as PDF text held in memory and hands the finished document to the file
 * writer in one call. The end-to-end measurement is taken first; then title, chart, parameters and
 * events are appended in that order to one growing page string, with a cursor y that counts points
 * down from the top of the page. Both tables test the cursor before writing a row and start a new
 * page when it has passed their limit. Finished pages collect in a list that assemble_pdf turns
 * into the document at the end.
 */
#include "core/report/detail_report.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "core/edit/trace_ops.h"
#include "core/fileio/fileio.h"
#include "core/measure/measure.h"
#include "core/report/chart_common.h"
#include "core/report/pdf.h"
#include "core/report/report_text.h"
#include "core/report/text_codec.h"

namespace rv {

namespace {

constexpr PdfColor TITLE = PdfColor{0.08, 0.08, 0.09};
constexpr PdfColor MUTED = PdfColor{0.4, 0.4, 0.42};
constexpr PdfColor BODY = PdfColor{0.15, 0.15, 0.16};

// The byte escapes are UTF-8, because pdf_text decodes its text as UTF-8 before writing it.
const std::string DOC_TITLE = "RoreVIVI \xE2\x80\x94 detail report";  // the dash is U+2014

// Rounded half away from zero to 4 decimals, written with four.
std::string four_decimals(double v) { return fmt::format("{:.4f}", std::round(v * 10000.0) / 10000.0); }

// The right margin, where the chart frame and the rules end.
constexpr double RIGHT_MARGIN = 555.0;
// Where the parameter table's values start; its labels end a little before.
constexpr double VALUE_COLUMN = 190.0;
// Labels start at x = 40, so they may be at most 190 - 6 - 40 = 144 points wide before they are
// cut.
constexpr double COLUMN_GAP = 6.0;

// An 8.5-point table text starting at x, cut with "…" at the right margin so that it
// stays on the page.
std::string to_margin(const std::string& text, double x) {
    return fit_text_width(text, RIGHT_MARGIN - x, 8.5, false);
}

// The page being written stays in current and joins done when the next page starts; the last page
// has to be added by the caller before assembly.
struct Pages {
    std::vector<std::string> done;
    std::string current;

    // A moved-from string has no defined content, so it is cleared before the new page's
    // background goes in. The same string object is reused, so references to current stay valid
    // but then mean the new page.
    void next() {
        done.push_back(std::move(current));
        current.clear();
        pdf_page_background(current);
    }
};

// Draws the frame and the trace inside it. The frame is written directly in PDF's bottom-up space:
// y 594 to 754 there is 248 to 88 from the top, the range y_of works in. An empty trace gets the
// bare frame without labels.
void chart(std::string& c, const Trace& t) {
    c += "0.75 0.75 0.76 RG 0.6 w 40.00 594.00 515.00 160.00 re S\n";
    const std::size_t n = t.samples.size();
    if (n == 0) return;
    // The level range comes from the finite samples only: one infinite sample
    // would make the height infinite, every point NaN and every label "nan".
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const double v : t.samples) {
        if (!std::isfinite(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (lo > hi) lo = hi = 0.0;  // no sample is finite
    double h = hi - lo;
    // A flat trace would divide by zero, so it gets a height of 1 and lies on the bottom edge,
    // with labels from lo to lo + 1.
    if (std::fabs(hi - lo) < 2.220446049250313e-16) h = 1.0;
    c += "0.15 0.15 0.16 RG 0.5 w\n";
    // With one sample n - 1 is 0; the lower bound of 1 keeps the divisor usable.
    const double denom = static_cast<double>(std::max<std::size_t>(n - 1, 1));
    // Maps a level to points from the top: lo gives 248 and hi gives 88. With lo = 10 and hi = 30,
    // the level 20 has f = 0.5 and lands at 168.
    auto y_of = [&](double v) {
        // A NaN sample sits on the bottom edge of the frame; infinities on the
        // top or bottom edge (finite samples lie inside the frame anyway).
        const double f = std::isnan(v) ? 0.0 : (v - lo) / h;
        return std::clamp((1.0 - f) * 160.0 + 88.0, 88.0, 248.0);
    };
    // One sample is drawn as a level line across the frame, from x = 40 to 555. The path functions
    // take bottom-up positions, hence the subtraction from the page height.
    if (n == 1) {
        // A single point still gives a (zero-length) stroked path.
        const double y = PDF_PAGE_HEIGHT - y_of(t.samples[0]);
        pdf_path_start(c, 40.0, y);
        pdf_path_end(c, 555.0, y);
    } else {
        const auto idx = chart_sample_indices(n);
        std::vector<PlotPoint> points;
        points.reserve(idx.size());
        for (std::size_t k = 0; k < idx.size(); ++k) {
            const std::size_t i = idx[k];
            // x follows the sample index i and not the list position k, so unevenly picked samples
            // keep their true spacing: with 1,001 samples, index 500 lies at 40 + 500 * 515 / 1000
            // = 297.5. The last point is pinned to 555 so that the line ends exactly on the frame.
            const double x = k + 1 == idx.size() ? 555.0 : 40.0 + static_cast<double>(i) * 515.0 / denom;
            points.push_back({x, y_of(t.samples[i])});
        }
        pdf_polyline(c, clip_polyline(points, PlotBox{40.0, 88.0, 555.0, 248.0}));
    }
    // Five labels from the bottom edge to the top, for example 10, 15, 20, 25 and 30 for a range
    // of 10 to 30. Using h instead of hi - lo keeps them apart on a flat trace.
    for (int k = 0; k <= 4; ++k) {
        const double level = lo + h * k * 0.25;
        pdf_text(c, 10.0, (1.0 - k * 0.25) * 160.0 + 88.0 + 2.0, 7.0, false, MUTED, fmt::format("{:.1f}", level));
    }
}

// Returns label and value in print order. Values come back at full length, since the caller does
// the cutting.
std::vector<std::pair<std::string, std::string>> parameter_rows(const Trace& t, const EndToEndMeasurement& m) {
    const auto& h = t.header;
    const TraceDateTime when = trace_date_time(t);
    std::vector<std::pair<std::string, std::string>> rows = {
        {"Source", text_or_dash(t.path)},
        {"Format", ascii_upper(t.format)},
        {"Supplier", text_or_dash(h.supplier)},
        {"OTDR", text_or_dash(h.otdr_model)},
        {"OTDR S/N", text_or_dash(h.otdr_serial)},
        {"Module", text_or_dash(h.module)},
        {"Module S/N", text_or_dash(h.module_serial)},
        {"Software", text_or_dash(h.software)},
        {"Date", text_or_dash(when.date)},
        {"Time", text_or_dash(when.time)},
        {"Fiber ID", text_or_dash(h.fiber_id)},
        {"Cable ID", text_or_dash(h.cable_id)},
        // The measured fibre, as the summary page and the panel show it.
        {"Fiber Length, km", four_decimals(m.length_m / 1000.0)},
        {"Range, km", four_decimals(h.acquisition_range_m / 1000.0)},
        {"Wavelength, nm", fmt::format("{}", h.wavelength_nm)},
        {"Pulse Width, ns", plain_decimal(h.pulse_width_ns)},
        {"Attenuation, dB/km", four_decimals(m.attenuation_db_km)},
        {"Number of samples", fmt::format("{}", t.samples.size())},
        {"Resolution, m", four_decimals(h.sample_spacing_m)},
        {"Refractive index", plain_decimal(h.index_of_refraction)},
        {"Backscatter, dB", plain_decimal(h.backscatter_coeff_db)},
    };
    // Optional figures get a row just when the header holds them, while the fixed rows above are
    // present in every report.
    if (h.orl_db) rows.emplace_back("ORL, dB", fmt::format("{:.2f}", *h.orl_db));
    if (h.repetitions) rows.emplace_back("Repetitions", fmt::format("{}", *h.repetitions));
    if (h.scan_time_s) rows.emplace_back("Scan time, s", fmt::format("{:.2f}", *h.scan_time_s));
    for (const auto& [key, value] : h.job_info) rows.emplace_back("Job: " + key, value);
    return rows;
}

}  // namespace

// Tests for emptiness alone: a text of spaces is returned as it is.
std::string text_or_dash(std::string_view text) {
    return text.empty() ? std::string("\xE2\x80\x94") : std::string(text);
}

// The x positions are repeated in the event rows of detail_report_bytes, so a column has to be
// moved in both places.
void detail_table_header_row(std::string& c, double y) {
    pdf_text(c, 40.0, y, 9.5, true, TITLE, "#");
    pdf_text(c, 66.0, y, 9.5, true, TITLE, "Type");
    pdf_text(c, 140.0, y, 9.5, true, TITLE, "Distance, m");
    pdf_text(c, 250.0, y, 9.5, true, TITLE, "Loss, dB");
    pdf_text(c, 330.0, y, 9.5, true, TITLE, "Reflection, dB");
    pdf_text(c, 420.0, y, 9.5, true, TITLE, "Comment");
    pdf_line(c, 40.0, y + 5.0, 555.0, y + 5.0, pdf_grey(0.8), 0.4);
}

std::string detail_report_bytes(const Trace& t) {
    const EndToEndMeasurement m = measure_end_to_end(t);
    const auto& h = t.header;
    const std::size_t n = t.samples.size();
    Pages p;
    pdf_page_background(p.current);
    // This names the current page, which is the first one until p.next() runs; title and chart
    // must be written before that.
    std::string& first = p.current;
    pdf_text(first, 40.0, 50.0, 18.0, true, TITLE, DOC_TITLE);
    // A long file name would take the rest of the line off the page: it is cut first.
    const std::string figures = fmt::format(" \xC2\xB7 {} nm \xC2\xB7 {} ns \xC2\xB7 {:.3f} km \xC2\xB7 {} samples",
                                            h.wavelength_nm, plain_decimal(h.pulse_width_ns),
                                            static_cast<double>(n) * h.sample_spacing_m / 1000.0, n);
    // The figures are measured first and the name gets what they leave of the 515 points: figures
    // 180 points wide leave 335. If they leave nothing, the name shrinks to "…" and the outer cut
    // shortens the whole line.
    const double name_room = std::max(RIGHT_MARGIN - 40.0 - text_width_pt(figures, 9.0, false), 0.0);
    pdf_text(first, 40.0, 68.0, 9.0, false, TITLE,
             fit_text_width(fit_text_width(report_name(t), name_room, 9.0, false) + figures, RIGHT_MARGIN - 40.0, 9.0,
                            false));
    chart(first, t);

    pdf_text(p.current, 40.0, 276.0, 11.0, true, TITLE, "Parameters");
    double y = 292.0;
    for (const auto& [label, value] : parameter_rows(t, m)) {
        // Rows start at 292 and are 11.5 apart, so the first page takes 40 of them (the last at
        // 740.5) and a continuation page, starting at 72, takes 59.
        if (y > 742.0) {
            p.next();
            pdf_text(p.current, 40.0, 50.0, 11.0, true, TITLE, "Parameters (continued)");
            y = 72.0;
        }
        pdf_text(p.current, 40.0, y, 8.5, false, MUTED, fit_text_width(label, VALUE_COLUMN - COLUMN_GAP - 40.0, 8.5, false));
        // Two limits apply: 70 characters, then the 365 points up to the margin, which wide
        // letters reach sooner.
        pdf_text(p.current, VALUE_COLUMN, y, 8.5, false, BODY,
                 to_margin(truncate_report_text(value, 70), VALUE_COLUMN));
        y += 11.5;
    }

    y += 14.0;
    // At the limit of 760 the heading is followed by the column titles at 776 and the first row at
    // 794, still within the 810 allowed below, so a heading is not left without its first row.
    if (y > 760.0) {
        p.next();
        pdf_text(p.current, 40.0, 50.0, 14.0, true, TITLE, DOC_TITLE + " \xC2\xB7 events");
        y = 72.0;
    }
    pdf_text(p.current, 40.0, y, 11.0, true, TITLE, "Events");
    y += 16.0;
    detail_table_header_row(p.current, y);
    y += 18.0;
    std::size_t row = 0;
    for (const auto& e : t.events) {
        // The check comes before the row, so a new page starts only when there is an event to put
        // on it. Continuation rows run from 78 in steps of 13, which gives 57 rows a page.
        if (y > 810.0) {
            p.next();
            pdf_text(p.current, 40.0, 40.0, 10.0, true, TITLE, DOC_TITLE + " \xC2\xB7 events (continued)");
            detail_table_header_row(p.current, 60.0);
            y = 78.0;
        }
        // Counts from 1 and runs on across pages.
        ++row;
        std::string& c = p.current;
        pdf_text(c, 40.0, y, 8.5, false, BODY, fmt::format("{}", row));
        pdf_text(c, 66.0, y, 8.5, false, BODY, std::string(event_kind_key(e.kind)));
        pdf_text(c, 140.0, y, 8.5, false, BODY,
                 fmt::format("{:.3f}", sample_distance_m(t, e.sample_index)));
        pdf_text(c, 250.0, y, 8.5, false, BODY, fmt::format("{:.3f}", e.loss_db));
        pdf_text(c, 330.0, y, 8.5, false, BODY,
                 e.reflectance_db ? fmt::format("{:.1f}", *e.reflectance_db) : std::string("\xE2\x80\x94"));
        pdf_text(c, 420.0, y, 8.5, false, BODY, to_margin(truncate_report_text(e.comment, 44), 420.0));
        y += 13.0;
    }
    // The last page is still in current and would be lost without this.
    p.done.push_back(std::move(p.current));
    return assemble_pdf(p.done);
}

Status detail_report_pdf(const Trace& trace, const std::string& path) {
    return write_file_atomic(path, detail_report_bytes(trace));
}

}  // namespace rv
