#include "src/app/window/param_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include <fmt/format.h>
#include <imgui.h>

#include "core/measure/measure.h"
#include "core/text/path_text.h"
#include "core/text/text.h"
#include "src/app/ui/text_format.h"
#include "src/app/ui/widgets.h"
#include "src/app/viewer_app.h"
#include "src/theme/theme.h"

namespace rv {

namespace {

constexpr float CARD_HEADER_HEIGHT = 28.0f;
constexpr float CARD_ROW_HEIGHT = 26.0f;


// The range test also covers a trace without samples, where index 0 is already out of range.
// Otherwise sample 500 at a spacing of 0.5 m is passed on as 250 m.
std::string cursor_text(std::uint64_t index, std::uint64_t n, double spacing, const std::string& unit) {
    if (index >= n) return "—";
    return format_distance(static_cast<double>(index) * spacing, unit);
}

// Equal cursors span no fibre to fit a slope over, so they get the dash text as well. The sign of
// the slope is dropped: -0.1937 reads "0.194 dB/km". A fit that fails reads "0.000 dB/km".
std::string lsa_text(const Trace& t, std::uint64_t a, std::uint64_t b) {
    const std::uint64_t n = t.samples.size();
    const std::uint64_t end = t.end_of_fiber_index();
    if (n < 2 || a == b || a > end || b > end) return "— (cursor past break)";
    // Both indices lie below n here, so they fit the signed type.
    const Result<double> slope = cursor_slope(t, static_cast<std::int64_t>(a), static_cast<std::int64_t>(b));
    return fmt::format("{:.3f} dB/km", slope ? std::abs(*slope) : 0.0);
}

std::string or_dash(const std::string& s) { return s.empty() ? std::string("—") : s; }

void parameter_grid(const Palette& palette, float card_height, std::span<const ParamRow> rows) {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const float w = ImGui::GetContentRegionAvail().x;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const PixelBox card = whole_pixels(at, ImVec2(at.x + w, at.y + card_height));
    const ImVec2 min = card.min;
    const ImVec2 max = card.max;
    painter->AddRectFilled(min, max, imcol(palette.surface), 3.0f);
    pixel_outline(painter, card, palette.border, 3.0f);
    painter->PushClipRect(min, max, true);
    painter->AddRectFilled(ImVec2(min.x + 1.0f, min.y + 1.0f), ImVec2(max.x - 1.0f, min.y + CARD_HEADER_HEIGHT),
                           imcol(palette.surface_raised));
    pixel_row(painter, min.x, max.x, min.y + CARD_HEADER_HEIGHT - 1, palette.border);
    const TextStyle head{FontFamily::Display, 11.0f};
    const TextStyle label_style{FontFamily::Proportional, 12.0f};
    const TextStyle value_style{FontFamily::Monospace, 11.0f};
    const float left = min.x + 12.0f;
    const float right = max.x - 12.0f;
    const float head_cy = min.y + CARD_HEADER_HEIGHT / 2.0f;
    draw_text_at(painter, head, ImVec2(left, head_cy), TextAnchor::Left, palette.text_muted, "Parameter");
    draw_text_at(painter, head, ImVec2(right, head_cy), TextAnchor::Right, palette.text_muted, "Value");
    float top = min.y + CARD_HEADER_HEIGHT;
    for (const ParamRow& row : rows) {
        const float bottom = top + CARD_ROW_HEIGHT;
        if (bottom > max.y + 1.0f) break;
        pixel_row(painter, min.x, max.x, bottom - 1, palette.border);
        const float cy = top + CARD_ROW_HEIGHT / 2.0f;
        draw_text_at(painter, label_style, ImVec2(left, cy), TextAnchor::Left, palette.text_muted,
                     parameter_label_text(row.label));
        draw_text_at(painter, value_style, ImVec2(right, cy), TextAnchor::Right, palette.text, row.value);
        top = bottom;
    }
    painter->PopClipRect();
    ImGui::Dummy(ImVec2(w, card_height));
}

}  // namespace

// The position moves before the kind is tested, so a match is never returned twice. With splices
// at 1 and 3 of four events, calls starting from 0 leave pos at 2, then 4, and the third returns
// null. The pointer refers into trace.events and lasts only while that vector is unchanged.
const TraceEvent* next_splice_event(const Trace& trace, std::size_t& pos) {
    while (pos < trace.events.size()) {
        const TraceEvent& e = trace.events[pos++];
        if (e.kind == EventKind::Splice) return &e;
    }
    return nullptr;
}

std::string parameter_label_text(const std::string& label) { return truncate_with_ellipsis(label, 26); }

std::pair<float, float> parameter_card_heights(float height) {
    // std::clamp passes NaN through, so a height that is not finite is taken as 0 and gives the
    // two minimums.
    const float h = std::isfinite(height) ? height : 0.0f;
    // 500 gives 370 and 122; 700 gives 430 and 262. Below 248 the minimums win and the cards with
    // their gap are taller than the panel: 200 still gives 150 and 90.
    const float h1 = std::clamp(h - 130.0f, 150.0f, 430.0f);
    return {h1, std::max(h - h1 - 8.0f, 90.0f)};
}

ParamCards parameter_rows(const ViewerApp& app) {
    ParamCards cards;
    const Trace* t = app.current_trace();
    if (t == nullptr) return cards;
    const TraceHeader& h = t->header;
    const std::string& unit = app.settings.unit;
    const std::uint64_t n = t->samples.size();
    const auto [a, b] = cursor_indices(app.view.cursor_a, app.view.cursor_b, n);
    const EndToEndMeasurement e = measure_end_to_end(*t);

    std::size_t splices = 0;
    double splice_loss = 0.0;
    std::size_t pos = 0;
    while (const TraceEvent* ev = next_splice_event(*t, pos)) {
        ++splices;
        splice_loss += ev->loss_db;
    }
    const std::string avg_splice =
        splices == 0 ? std::string(" - - -")
                     : fmt::format("{:.3f} dB", splice_loss / static_cast<double>(splices));

    cards.measured = {
        {"Fiber Length", format_distance(e.length_m, unit)},
        {"Range", format_distance(h.acquisition_range_m, unit)},
        {"Cursor A", cursor_text(a, n, h.sample_spacing_m, unit)},
        {"Cursor B", cursor_text(b, n, h.sample_spacing_m, unit)},
        {"Wavelength", fmt::format("{} nm", h.wavelength_nm)},
        {"Pulse Width", fmt::format("{} ns", format_number(h.pulse_width_ns))},
        {"Attenuation", fmt::format("{:.3f} dB/km", e.attenuation_db_km)},
        {"LSA (A→B)", lsa_text(*t, a, b)},
        {"Total Loss", fmt::format("{:.3f} dB", e.loss_db)},
        {"Number of splices", fmt::format("{}", splices)},
        {"Avg. splice loss", avg_splice},
        {"Number of samples", fmt::format("{}", n)},
        {"Resolution", fmt::format("{:.4f} m", h.sample_spacing_m)},
        {"Refractive index", fmt::format("{:.6f}", h.index_of_refraction)},
        {"Backscatter coefficient", fmt::format("{} dB", format_number(h.backscatter_coeff_db))},
        {"Actual Wavelength", fmt::format("{:.1f} nm", static_cast<double>(h.wavelength_nm))},
    };

    cards.file = {
        {"Fiber", h.fiber_id.empty() ? std::string("0") : h.fiber_id},
        {"Type", "Standard"},
        {"Condition", "Build"},
        {"Format", ascii_upper(t->format)},
        {"Source", t->path.empty() ? std::string("—") : file_name_of(t->path)},
    };
    if (!h.otdr_model.empty()) {
        cards.file.push_back({"OTDR", h.otdr_model});
        cards.file.push_back({"OTDR S/N", or_dash(h.otdr_serial)});
        cards.file.push_back({"Module", or_dash(h.module)});
        cards.file.push_back({"Software", or_dash(h.software)});
    }
    if (!h.supplier.empty()) cards.file.push_back({"Supplier", h.supplier});
    return cards;
}

void show_parameter_panel(const ViewerApp& app, const Palette& palette) {
    const auto [h1, h2] = parameter_card_heights(ImGui::GetContentRegionAvail().y);
    const ParamCards cards = parameter_rows(app);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    parameter_grid(palette, h1, cards.measured);
    ImGui::Dummy(ImVec2(1.0f, 8.0f));
    parameter_grid(palette, h2, cards.file);
    ImGui::PopStyleVar();
}

}  // namespace rv
