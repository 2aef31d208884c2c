/*
 * Draws framed number fields on top of ImGui's drag widget and reports each one's state as a
 * Response. The public overloads pass through one shared row function, which sets up frame, style
 * and unit, and calls back for the value itself. Each callback edits a local copy and stores it
 * only when the accepted result differs, so a refused entry leaves the caller's number as it was.
 * The labelled variants wrap the same rows in a group with a caption above.
 */
#include "src/app/ui/field_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "src/theme/theme.h"

namespace rv {

namespace {

// Decimals the drag speed asks for: 0.001 -> 3, 0.25 -> 1, 10 -> 0.
int speed_decimals(double speed) {
    // The negated test also catches NaN, which would pass a plain "speed <= 0" check; zero has no
    // finite logarithm.
    if (!(speed > 0) || !std::isfinite(speed)) return 0;
    // The small subtraction absorbs rounding in log10: a result a hair above 3 for speed 0.001
    // would otherwise be raised to 4.
    const double d = std::ceil(-std::log10(speed) - 1e-9);
    return static_cast<int>(std::clamp(d, 0.0, 15.0));
}

// Holds the field's ImGui state for one block: the constructor pushes it and the destructor pops
// it in reverse order. The pop counts must match the pushes, four colours and two style variables,
// or ImGui's stacks are left unbalanced.
struct Scope {
    bool enabled;
    // The previous value of the global setting, restored at the end so that drag widgets elsewhere
    // keep their behaviour.
    bool click_to_type;
    explicit Scope(const Palette& palette, bool on) : enabled(on) {
        ImGuiIO& io = ImGui::GetIO();
        // A plain click (without moving) starts typing; dragging changes the value.
        click_to_type = io.ConfigDragClickToInputText;
        io.ConfigDragClickToInputText = true;
        if (!enabled) ImGui::BeginDisabled();
        ImGui::PushFont(font_for(FontFamily::Proportional, 12.0f));
        ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(imcol(palette.text)));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 2));
    }
    ~Scope() {
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor(4);
        ImGui::PopFont();
        if (!enabled) ImGui::EndDisabled();
        ImGui::GetIO().ConfigDragClickToInputText = click_to_type;
    }
    // A copy would pop the same entries a second time.
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// The frame, the drag field and the unit around one ImGui drag call.
template <class Drag>
Response row(const Palette& palette, std::string_view id, float width, const FieldSettings& settings,
             bool enabled, Drag&& drag) {
    Response r;
    FramedRegion frame(palette.background, palette.border, 4.0f, {8, 8, 4, 4}, width);
    // Read before the drag call moves the cursor; the unit is placed from this origin later.
    const ImVec2 row_origin = ImGui::GetCursorScreenPos();
    const float row_w = width - 18;
    {
        // The inner block ends this scope before the unit is drawn, so the unit does not inherit
        // the field's font, colours or disabled state.
        Scope scope(palette, enabled);
        ImGui::SetNextItemWidth(drag_field_width(width, settings.unit.has_value()));
        // ImGui shows the text before "##" beside the widget. An id without the marker gets it in
        // front, so "width" becomes "##width" and serves only as identity.
        const std::string label = id.find("##") == std::string_view::npos ? "##" + std::string(id)
                                                                           : std::string(id);
        // The callback's answer, not ImGui's, decides whether the row counts as changed. The
        // queries below refer to the last item submitted, so no other widget may come between them
        // and this call.
        r.changed = drag(label.c_str());
        r.id = ImGui::GetItemID();
        r.min = ImGui::GetItemRectMin();
        r.max = ImGui::GetItemRectMax();
        r.hovered = ImGui::IsItemHovered();
        r.clicked = ImGui::IsItemClicked();
        r.interactive = enabled;
    }
    // The widget is recorded under the part before the marker: "gain##2" gives "gain". For
    // "##gain" that part is empty and the whole id is used.
    const std::string_view key = id.substr(0, id.find("##"));
    record_widget(key.empty() ? id : key, r, enabled);
    if (settings.unit) unit_at_row_end(palette, *settings.unit, row_origin, row_w, r.max.y - r.min.y);
    return r;
}

// Integers are edited as 64-bit values inside the range the target type can
// hold, so that typing "-5" into an unsigned field clamps to its minimum
// instead of wrapping to a huge number.
template <class Int>
Response int_row(const Palette& palette, std::string_view id, Int& value, float width,
                 const FieldSettings& settings, bool enabled) {
    // A double holds each 32-bit integer exactly, so the type's limits survive the conversion and
    // can be compared with the range.
    auto lo = static_cast<double>(std::numeric_limits<Int>::min());
    auto hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (settings.range) {
        // Fractional limits are narrowed to the whole numbers inside them: 0.5 to 9.7 becomes 1 to
        // 9.
        lo = std::max(lo, std::ceil(settings.range->min));
        hi = std::min(hi, std::floor(settings.range->max));
    }
    const auto min = static_cast<std::int64_t>(lo);
    const auto max = static_cast<std::int64_t>(hi);
    return row(palette, id, width, settings, enabled, [&](const char* label) {
        std::int64_t v = value;
        const bool changed = ImGui::DragScalar(label, ImGuiDataType_S64, &v, static_cast<float>(settings.speed),
                                               &min, &max, "%lld", ImGuiSliderFlags_AlwaysClamp);
        if (!changed) return false;
        v = std::clamp(v, min, max);
        // An entry clamped back to the stored number is no change: with a maximum of 9 and 9
        // stored, typing 50 reports false.
        if (static_cast<Int>(v) == value) return false;
        value = static_cast<Int>(v);
        return true;
    });
}

Response labelled(const Palette& palette, std::string_view label, float gap, auto&& draw_row) {
    // Both ends of the text are passed because a string_view need not be null-terminated. The
    // pushed ID also puts the field's own ID beneath this label.
    ImGui::PushID(label.data(), label.data() + label.size());
    ImGui::BeginGroup();
    field_label(palette.text_faint, label);
    // Label, gap and box: the region's item spacing applies once, plus the gap.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + gap);
    // The Response describes the drag field alone, not the group with its caption.
    Response r = draw_row();
    ImGui::EndGroup();
    ImGui::PopID();
    return r;
}

}  // namespace

float drag_field_width(float width, bool has_unit) {
    // A width of 100 with a unit leaves 100 - 18 - 28 = 54; a width of 40 would leave -6 and is
    // raised to 24.
    return std::max(width - 18.0f - (has_unit ? 28.0f : 0.0f), 24.0f);
}

// Builds a printf format for ImGui, such as "%.3f". Automatic picks the fewest decimals that still
// show the value, up to two more than the speed needs.
std::string drag_format(const FieldSettings& settings, double value) {
    switch (settings.decimals.kind) {
        case Decimals::Kind::Fixed: return fmt::format("%.{}f", std::clamp(settings.decimals.count, 0, 15));
        case Decimals::Kind::Integer: return "%.0f";
        case Decimals::Kind::Automatic: break;
    }
    const int most = speed_decimals(settings.speed) + 2;
    if (!std::isfinite(value)) return fmt::format("%.{}f", most);
    // With speed 0.25 the limit is 3 decimals: 1.5 fails at none and fits at one, giving "%.1f",
    // while 1.23456 never fits and falls through to "%.3f".
    for (int d = 0; d < most; ++d) {
        const double scale = std::pow(10.0, d);
        const double shown = std::round(value * scale) / scale;
        // The tolerance is absolute for values up to 1 and grows with larger ones, whose
        // floating-point spacing is wider.
        if (std::abs(shown - value) <= 1e-9 * std::max(1.0, std::abs(value))) return fmt::format("%.{}f", d);
    }
    return fmt::format("%.{}f", most);
}

Response field_row(const Palette& palette, std::string_view id, double& value, float width,
                   const FieldSettings& settings, bool enabled) {
    return row(palette, id, width, settings, enabled, [&](const char* label) {
        double v = value;
        // Without a range these limits make the later clamp harmless for finite values, while
        // ImGui receives null pointers and applies no bounds.
        const double min = settings.range ? settings.range->min : -std::numeric_limits<double>::max();
        const double max = settings.range ? settings.range->max : std::numeric_limits<double>::max();
        const std::string format = drag_format(settings, value);
        // Typed text is clamped here rather than by ImGui, which would turn a
        // typed "1e999" (infinite) into the range maximum instead of refusing it.
        const bool changed = ImGui::DragScalar(label, ImGuiDataType_Double, &v, static_cast<float>(settings.speed),
                                               settings.range ? &min : nullptr, settings.range ? &max : nullptr,
                                               format.c_str(), ImGuiSliderFlags_None);
        if (!changed || !std::isfinite(v)) return false;
        v = std::clamp(v, min, max);
        if (settings.decimals.kind == Decimals::Kind::Integer) v = std::round(v);
        // Compared after clamping and rounding, so an entry that ends on the stored number does
        // not report a change.
        if (v == value) return false;
        value = v;
        return true;
    });
}

Response field_row(const Palette& palette, std::string_view id, std::uint32_t& value, float width,
                   const FieldSettings& settings, bool enabled) {
    // The 64-bit editing value covers the whole unsigned range, up to 4294967295.
    return int_row(palette, id, value, width, settings, enabled);
}

Response field_row(const Palette& palette, std::string_view id, std::int32_t& value, float width,
                   const FieldSettings& settings, bool enabled) {
    return int_row(palette, id, value, width, settings, enabled);
}

Response labelled_field_row(const Palette& palette, std::string_view label, double& value, float width,
                            const FieldSettings& settings, float gap, bool enabled) {
    // The label doubles as the field's id, so it is also the name the row is recorded under.
    return labelled(palette, label, gap,
                    [&] { return field_row(palette, label, value, width, settings, enabled); });
}

Response labelled_field_row(const Palette& palette, std::string_view label, std::uint32_t& value,
                            float width, const FieldSettings& settings, float gap, bool enabled) {
    return labelled(palette, label, gap,
                    [&] { return field_row(palette, label, value, width, settings, enabled); });
}

Response labelled_field_row(const Palette& palette, std::string_view label, std::int32_t& value,
                            float width, const FieldSettings& settings, float gap, bool enabled) {
    return labelled(palette, label, gap,
                    [&] { return field_row(palette, label, value, width, settings, enabled); });
}

}  // namespace rv
