#include "src/window/param_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "core/edit/trace_ops.h"
#include "core/measure/measure.h"
#include "core/text/path_text.h"
#include "core/text/text.h"
#include "src/ui/text_format.h"
#include "src/ui/widgets.h"
#include "src/app/viewer_app.h"
#include "src/theme/theme.h"

namespace rv {

namespace {

constexpr float CARD_HEADER_HEIGHT = 28.0f;
constexpr float CARD_ROW_HEIGHT = 26.0f;
constexpr float MEASURED_ROWS = 16.0f;  // of the first card

std::string cursor_text(const Trace& trace, std::uint64_t index, const std::string& unit) {
    if (index >= trace.samples.size()) return "—";
    return format_distance(sample_distance_m(trace, index), unit);
}

std::string lsa_text(const Trace& t, std::uint64_t a, std::uint64_t b) {
    const std::uint64_t n = t.samples.size();
    const std::uint64_t end = t.end_of_fiber_index();
    if (n < 2 || a == b || a > end || b > end) return "— (cursor past break)";
    // Both indices lie below n here, so they fit the signed type.
    const Result<double> slope = cursor_slope(t, static_cast<std::int64_t>(a), static_cast<std::int64_t>(b));
    return fmt::format("{:.3f} dB/km", slope ? std::abs(*slope) : 0.0);
}

std::string or_dash(const std::string& s) { return s.empty() ? std::string("—") : s; }

constexpr TextStyle LABEL_STYLE{FontFamily::Proportional, 12.0f};
constexpr TextStyle VALUE_STYLE{FontFamily::Monospace, 11.0f};
constexpr float TEXT_INSET = 12.0f;  // of the texts from the card's sides
// ... from the ends of a row, which lies inside the card's 1-pixel outline
constexpr float ROW_TEXT_INSET = TEXT_INSET - 1.0f;
constexpr float VALUE_GAP = 8.0f;  // at least, between a label and its value

// The rows from the top of the card's scroll area, each with its line at the
// bottom; a value cut to fit shows whole in a tooltip while its row is pointed at.
void parameter_rows_drawn(const Palette& palette, std::span<const ParamRow> rows) {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const float w = ImGui::GetContentRegionAvail().x;
    for (const ParamRow& row : rows) {
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + w, min.y + CARD_ROW_HEIGHT);
        ImGui::Dummy(ImVec2(w, CARD_ROW_HEIGHT));
        record_widget(row.label, Response{0, min, max}, true);
        if (!ImGui::IsItemVisible()) continue;
        pixel_row(painter, min.x, max.x, max.y - 1, palette.border);
        const float cy = min.y + CARD_ROW_HEIGHT / 2.0f;
        const std::string label = parameter_label_text(row.label);
        const std::string value = parameter_value_text(label, row.value, w);
        draw_text_at(painter, LABEL_STYLE, ImVec2(min.x + ROW_TEXT_INSET, cy), TextAnchor::Left, palette.text_muted,
                     label);
        draw_text_at(painter, VALUE_STYLE, ImVec2(max.x - ROW_TEXT_INSET, cy), TextAnchor::Right, palette.text, value);
        if (value != row.value && ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(min, max)) {
            hover_text(VALUE_STYLE, palette.text, row.value);
        }
    }
}

// One card: the outline, the header band, and below it the rows in a scroll
// area that the mouse wheel scrolls when they do not all fit.
void parameter_grid(const Palette& palette, const char* id, float card_height, std::span<const ParamRow> rows) {
    ImDrawList* painter = ImGui::GetWindowDrawList();
    const float w = ImGui::GetContentRegionAvail().x;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const PixelBox card = whole_pixels(at, ImVec2(at.x + w, at.y + card_height));
    const ImVec2 min = card.min;
    const ImVec2 max = card.max;
    painter->AddRectFilled(min, max, imcol(palette.surface), 3.0f);
    pixel_outline(painter, card, palette.border, 3.0f);
    painter->AddRectFilled(ImVec2(min.x + 1.0f, min.y + 1.0f), ImVec2(max.x - 1.0f, min.y + CARD_HEADER_HEIGHT),
                           imcol(palette.surface_raised));
    pixel_row(painter, min.x, max.x, min.y + CARD_HEADER_HEIGHT - 1, palette.border);
    const TextStyle head{FontFamily::Display, 11.0f};
    const float head_cy = min.y + CARD_HEADER_HEIGHT / 2.0f;
    draw_text_at(painter, head, ImVec2(min.x + TEXT_INSET, head_cy), TextAnchor::Left, palette.text_muted,
                 "Parameter");
    draw_text_at(painter, head, ImVec2(max.x - TEXT_INSET, head_cy), TextAnchor::Right, palette.text_muted, "Value");

    // Inside the outline: 1 in from the card's sides and bottom.
    ImGui::SetCursorScreenPos(ImVec2(min.x + 1.0f, min.y + CARD_HEADER_HEIGHT));
    const ImVec2 area(std::max(max.x - min.x - 2.0f, 1.0f), std::max(max.y - min.y - CARD_HEADER_HEIGHT - 1.0f, 1.0f));
    // The last row's line lies on the card's outline, below the area: rows that
    // all fit leave nothing to scroll.
    const float rows_height = static_cast<float>(rows.size()) * CARD_ROW_HEIGHT;
    ImGui::SetNextWindowContentSize(ImVec2(0.0f, std::max(rows_height - 1.0f, 0.0f)));
    ImGui::BeginChild(id, area, false, ImGuiWindowFlags_NoBackground);
    parameter_rows_drawn(palette, rows);
    ImGui::EndChild();
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(w, card_height));
}

}  // namespace

const TraceEvent* next_splice_event(const Trace& trace, std::size_t& pos) {
    while (pos < trace.events.size()) {
        const TraceEvent& e = trace.events[pos++];
        if (e.kind == EventKind::Splice) return &e;
    }
    return nullptr;
}

std::string parameter_label_text(const std::string& label) { return truncate_with_ellipsis(label, 26); }

std::string parameter_value_text(std::string_view label, std::string_view value, float row_width) {
    const float room = row_width - 2.0f * ROW_TEXT_INSET - text_size(LABEL_STYLE, label).x - VALUE_GAP;
    return fit_with_ellipsis(VALUE_STYLE, value, std::max(room, 0.0f));
}

std::pair<float, float> parameter_card_heights(float height) {
    const float h = std::isfinite(height) ? height : 0.0f;
    // A row is either shown whole or behind the scroll, never cut in half.
    const auto whole_rows = [](float room) {
        return CARD_HEADER_HEIGHT + std::floor(std::max(room - CARD_HEADER_HEIGHT, 0.0f) / CARD_ROW_HEIGHT) * CARD_ROW_HEIGHT;
    };
    // The first card grows to hold all its rows while 130 stay for the second.
    const float all_measured = CARD_HEADER_HEIGHT + MEASURED_ROWS * CARD_ROW_HEIGHT;
    const float h1 = whole_rows(std::clamp(h - 130.0f, 150.0f, all_measured));
    // The second takes the rest, at least the three rows that make 90.
    const float fewest = CARD_HEADER_HEIGHT + std::ceil((90.0f - CARD_HEADER_HEIGHT) / CARD_ROW_HEIGHT) * CARD_ROW_HEIGHT;
    return {h1, std::max(whole_rows(h - h1 - 8.0f), fewest)};
}

ParamCards parameter_rows(const ViewerApp& app) {
    ParamCards cards;
    const OpenTrace* shown = app.current_open_trace();
    if (shown == nullptr) return cards;
    const Trace* t = &shown->trace;
    const TraceHeader& h = t->header;
    const std::string& unit = app.settings.unit;
    const std::uint64_t n = t->samples.size();
    const auto [a, b] = cursor_indices(app.view.cursor_a, app.view.cursor_b, n);
    const EndToEndMeasurement& e = shown->document.measures.end_to_end(*t);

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
        {"Cursor A", cursor_text(*t, a, unit)},
        {"Cursor B", cursor_text(*t, b, unit)},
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
    parameter_grid(palette, "measured_card", h1, cards.measured);
    ImGui::Dummy(ImVec2(1.0f, 8.0f));
    parameter_grid(palette, "file_card", h2, cards.file);
    ImGui::PopStyleVar();
}

}  // namespace rv
