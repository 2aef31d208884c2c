#include "src/ui/field_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/datetime/datetime.h"
#include "src/theme/theme.h"
#include "src/toolkit/imgui_internals.h"

namespace rv {

namespace {

// Decimals the drag speed asks for: 0.001 -> 3, 0.25 -> 1, 10 -> 0.
int speed_decimals(double speed) {
    if (!(speed > 0) || !std::isfinite(speed)) return 0;
    const double d = std::ceil(-std::log10(speed) - 1e-9);
    return static_cast<int>(std::clamp(d, 0.0, 15.0));
}

struct Scope {
    bool enabled;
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
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// The one field being typed into: its text as of the last frame it was drawn,
// so that an edit ended by another control (which takes over before this field
// is drawn again) still counts.
struct TypedEdit {
    ImGuiID id = 0;
    int frame = -1;
    std::string text;
    std::string initial;  // what the field showed when typing began
};

// What the number fields of one toolkit context keep between frames. The
// context owns it, so a new context starts without the refusals and the typing
// of an earlier one.
struct FieldEdits {
    // The message of the last typed text a field did not take as it stands
    // (its outline shows it until it is edited again), waiting for
    // take_field_refusal; empty: none.
    std::string refusal;
    // Each refused field's message, for a dialog that asks again before it
    // applies; read only while the field's own storage says it is refused.
    std::map<ImGuiID, std::string> messages;
    std::optional<TypedEdit> typed;
    // The frame in which a field last was a text input when it was drawn.
    int typing_frame = -1;
};

FieldEdits& field_edits() { return toolkit::context_object<FieldEdits>(); }

ImGuiID refused_key(ImGuiID id) { return toolkit::hash_text("refused", id); }

// How a field's last typed text was refused: its number held to the range
// (the value changed), or not taken at all (the value left as it was).
enum class Refused : std::uint8_t { No = 0, Held = 1, Untaken = 2 };

// Each opening of a dialog is counted in its (root window's) storage; a
// refusal holds only within the opening it was made in.
const ImGuiID DIALOG_OPENING = toolkit::hash_text("dialog_opening");

int dialog_opening() { return toolkit::root_window_storage()->GetInt(DIALOG_OPENING, 0); }

ImGuiID refused_opening_key(ImGuiID id) { return toolkit::hash_text("refused_opening", id); }

Refused refusal_of(ImGuiID id) {
    const ImGuiStorage& storage = *ImGui::GetStateStorage();
    if (storage.GetInt(refused_opening_key(id), 0) != dialog_opening()) return Refused::No;
    return static_cast<Refused>(storage.GetInt(refused_key(id), 0));
}

void clear_refusal(ImGuiID id) { ImGui::GetStateStorage()->SetInt(refused_key(id), 0); }

void refuse(ImGuiID id, Refused kind, std::string message) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    storage.SetInt(refused_key(id), static_cast<int>(kind));
    storage.SetInt(refused_opening_key(id), dialog_opening());
    FieldEdits& edits = field_edits();
    edits.messages[id] = message;
    edits.refusal = std::move(message);
}

// The first field drawn in a frame whose text was not taken is noted in its
// dialog's (root window's) storage: the frame, the field and the window it was drawn in,
// which lives as long as the context.
const ImGuiID FIRST_REFUSED_FRAME = toolkit::hash_text("first_refused_frame");
const ImGuiID FIRST_REFUSED_FIELD = toolkit::hash_text("first_refused_field");
const ImGuiID FIRST_REFUSED_WINDOW = toolkit::hash_text("first_refused_window");

void note_untaken_field_drawn(ImGuiID id) {
    ImGuiWindow* window = toolkit::current_window();
    ImGuiStorage& dialog = *toolkit::root_window_storage();
    const int frame = ImGui::GetFrameCount();
    if (dialog.GetInt(FIRST_REFUSED_FRAME, -1) == frame) return;
    dialog.SetInt(FIRST_REFUSED_FRAME, frame);
    dialog.SetInt(FIRST_REFUSED_FIELD, static_cast<int>(id));
    dialog.SetVoidPtr(FIRST_REFUSED_WINDOW, window);
}

// The field asked to take the caret again holds the frame in which it does.
ImGuiID retype_key(ImGuiID id) { return toolkit::hash_text("retype", id); }

// Asks the field drawn in `window` to take the caret again in the next frame.
void ask_retype(ImGuiWindow* window, ImGuiID id) {
    toolkit::storage_of(window)->SetInt(retype_key(id), ImGui::GetFrameCount() + 1);
}

// Whether the field takes the caret again in this frame (once).
bool take_retype(ImGuiID id) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    if (storage.GetInt(retype_key(id), -1) != ImGui::GetFrameCount()) return false;
    storage.SetInt(retype_key(id), -1);
    return true;
}

// The field's name in messages: its label, or its id without the "##".
std::string_view field_name(std::string_view label) {
    const std::size_t hidden = label.find("##");
    if (hidden == std::string_view::npos) return label;
    if (hidden > 0) return label.substr(0, hidden);
    return label.substr(hidden + 2);
}

// The frame, the drag field and the unit around one drag field.
template <class Drag>
Response row(const Palette& palette, std::string_view id, float width, const FieldSettings& settings,
             bool enabled, Drag&& drag) {
    Response r;
    FramedRegion frame(palette.background, palette.border, 4.0f, {8, 8, 4, 4}, width);
    const ImVec2 row_origin = ImGui::GetCursorScreenPos();
    const float row_w = width - 18;
    {
        Scope scope(palette, enabled);
        ImGui::SetNextItemWidth(drag_field_width(width, settings.unit.has_value()));
        const std::string label = id.find("##") == std::string_view::npos ? "##" + std::string(id)
                                                                           : std::string(id);
        r.changed = drag(label.c_str());
        r.id = toolkit::last_item_id();
        const Refused refusal = refusal_of(r.id);
        if (refusal != Refused::No) frame.set_stroke(palette.danger);
        if (refusal == Refused::Untaken && enabled) note_untaken_field_drawn(r.id);
        r.min = ImGui::GetItemRectMin();
        r.max = ImGui::GetItemRectMax();
        r.hovered = ImGui::IsItemHovered();
        r.clicked = ImGui::IsItemClicked();
        r.interactive = enabled;
    }
    const std::string_view key = id.substr(0, id.find("##"));
    record_widget(key.empty() ? id : key, r, enabled);
    if (settings.unit) unit_at_row_end(palette, *settings.unit, row_origin, row_w, r.max.y - r.min.y);
    return r;
}

bool typed_edit_of(ImGuiID id) {
    const std::optional<TypedEdit>& typed = field_edits().typed;
    return typed && typed->id == id;
}

void record_typed_edit(ImGuiID id, std::string text, std::string initial) {
    field_edits().typed = TypedEdit{id, ImGui::GetFrameCount(), std::move(text), std::move(initial)};
}

// "-0.0" -> "0.0": a zero is shown without a sign.
std::string without_negative_zero(std::string text) {
    if (!text.empty() && text.front() == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
    return text;
}

// Whole, however long: 1e300 with three decimals is over 300 characters.
std::string printf_double(const std::string& format, double value) {
    const int n = std::snprintf(nullptr, 0, format.c_str(), value);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), value);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// What one kind of value needs: its toolkit type, how it is shown and
// rounded while dragged, how typed text reads, and its bounds.
struct DecimalNumber {
    using Value = double;
    static constexpr ImGuiDataType TYPE = ImGuiDataType_Double;
    const FieldSettings& settings;
    double lo;
    double hi;
    std::string shown(double v) const { return shown_text(settings, v); }
    std::string drag_fmt(double v) const { return drag_format(settings, v); }
    std::optional<double> read(std::string_view text) const {
        std::optional<double> v;
        if (settings.decimals.kind == Decimals::Kind::Integer) {
            const auto whole = typed_integer(text);
            if (whole) v = static_cast<double>(*whole);
        } else {
            v = typed_decimal(text);
        }
        if (v && settings.refuse_outside_range && (*v < lo || *v > hi)) return std::nullopt;
        if (v && settings.excluded && settings.excluded(*v)) return std::nullopt;
        return v;
    }
    bool inside(double v) const { return v >= lo && v <= hi; }
    bool whole() const { return settings.decimals.kind == Decimals::Kind::Integer; }
    // "lo … hi", with " other than {excluded}" when a value inside is not taken;
    // empty without a range.
    std::string bounds() const {
        if (!settings.range) return {};
        std::string text = fmt::format("{} \u2026 {}", settings.range->min, settings.range->max);
        if (settings.excluded) text += fmt::format(" other than {}", settings.excluded_text);
        return text;
    }
    // Dragged or typed: finite, within the bounds, whole for an integer field, never -0.
    std::optional<double> held(double v) const {
        if (!std::isfinite(v) || (settings.excluded && settings.excluded(v))) return std::nullopt;
        v = std::clamp(v, lo, hi);
        if (settings.decimals.kind == Decimals::Kind::Integer) v = std::round(v);
        return v == 0 ? 0.0 : v;
    }
};

struct IntegerNumber {
    using Value = std::int64_t;
    static constexpr ImGuiDataType TYPE = ImGuiDataType_S64;
    std::int64_t lo;
    std::int64_t hi;
    bool refuse_outside = false;
    static std::string shown(std::int64_t v) { return std::to_string(v); }
    static std::string drag_fmt(std::int64_t) { return "%lld"; }
    std::optional<std::int64_t> read(std::string_view text) const {
        const auto v = typed_integer(text);
        if (v && refuse_outside && (*v < lo || *v > hi)) return std::nullopt;
        return v;
    }
    std::optional<std::int64_t> held(std::int64_t v) const { return std::clamp(v, lo, hi); }
    bool inside(std::int64_t v) const { return v >= lo && v <= hi; }
    static bool whole() { return true; }
    std::string bounds() const { return fmt::format("{} \u2026 {}", lo, hi); }
};

// Says when typed text is not a number of the field's kind, or when the range
// held the number it gave; clears the field's refusal when it is taken as typed.
template <class Number>
void judge_typed(ImGuiID id, std::string_view name, std::string_view text, const Number& number,
                 const std::optional<typename Number::Value>& read, const std::optional<typename Number::Value>& held) {
    const std::string bounds = number.bounds();
    if (!read) {
        if (number.whole() && typed_decimal(text)) {
            refuse(id, Refused::Untaken, fmt::format("{}: \"{}\" is not a whole number", name, text));
        } else if (bounds.empty()) {
            refuse(id, Refused::Untaken, fmt::format("{}: \"{}\" is not a number", name, text));
        } else {
            refuse(id, Refused::Untaken, fmt::format("{}: \"{}\" is not a number in {}", name, text, bounds));
        }
    } else if (held && !number.inside(*read)) {
        refuse(id, Refused::Held,
               fmt::format("{}: \"{}\" is not in {}, set to {}", name, text, bounds, number.shown(*held)));
    } else {
        clear_refusal(id);
    }
}

// The drag behaviour of ImGui's DragScalar with a text input of our own: a
// typed text reaches the value once, whole, when typing ends (see the header).
// Gives whether `value` changed.
template <class Number>
bool drag_field(const char* label, typename Number::Value& value, float speed, const Number& number, bool enabled) {
    using Value = typename Number::Value;
    if (toolkit::skipping_items()) return false;
    ImGuiWindow* window = toolkit::current_window();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImGuiIO& io = ImGui::GetIO();
    const ImGuiID id = ImGui::GetID(label);
    const float w = ImGui::CalcItemWidth();
    const ImVec2 label_size = ImGui::CalcTextSize(label, nullptr, true);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + w, min.y + label_size.y + style.FramePadding.y * 2.0f);
    // Asked by the dialog that would not apply: the caret again, the refusal
    // still shown until that typing ends; first scrolled into view.
    const bool retype = enabled && take_retype(id);
    if (!toolkit::add_input_item(id, min, max, style.FramePadding.y)) {
        if (retype) {
            toolkit::scroll_into_view(window, min, max);
            ask_retype(window, id);
        }
        return false;
    }

    auto commit = [&](std::string_view text) {
        const auto read = number.read(text);
        const auto v = read ? number.held(*read) : std::nullopt;
        judge_typed(id, field_name(label), text, number, read, v);
        if (!v || *v == value) return false;
        value = *v;
        // Not when another control took over (the toolkit marks only its active one).
        if (toolkit::active_id() == id || toolkit::active_id() == 0) toolkit::mark_edited(id);
        return true;
    };

    FieldEdits& edits = field_edits();
    bool changed = false;
    const bool hovered = toolkit::hoverable(id, min, max);
    bool typing = enabled && toolkit::typing_in(id);
    if (!typing && typed_edit_of(id)) {
        // Another control ended the typing before this field was drawn again.
        if (enabled && edits.typed->frame == ImGui::GetFrameCount() - 1) {
            if (edits.typed->text != edits.typed->initial) {
                changed = commit(edits.typed->text);
            } else {
                clear_refusal(id);  // the value shown, taken as it stands
            }
        }
        edits.typed.reset();
    }
    if (!typing && retype) {
        toolkit::scroll_into_view(window, min, max);  // also when only partly in view
        toolkit::take_keyboard(id, window);
        toolkit::ask_typing(id);
        typing = true;
    }
    if (!typing && enabled) {
        const bool tabbed = toolkit::last_item_tabbed_into();
        const bool clicked = hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
        const bool double_clicked = hovered && ImGui::GetMouseClickedCount(ImGuiMouseButton_Left) == 2;
        if (tabbed || clicked || double_clicked || toolkit::activation_asked(id)) {
            toolkit::take_keyboard(id, window);
            clear_refusal(id);  // edited again
            typing = tabbed || (clicked && io.KeyCtrl) || double_clicked || toolkit::typing_asked(id);
        }
        // A click that does not move the pointer turns the field into a text input.
        constexpr float CLICK_TRAVEL = 0.5f;  // of the drag threshold, as ImGui's drags
        const float travel = io.MouseDragThreshold * CLICK_TRAVEL;
        if (!typing && io.ConfigDragClickToInputText && toolkit::active_id() == id && hovered &&
            ImGui::IsMouseReleased(ImGuiMouseButton_Left) && toolkit::pointer_travel_sqr(0) < travel * travel) {
            toolkit::ask_typing(id);
            typing = true;
        }
    }

    if (typing) {
        edits.typing_frame = ImGui::GetFrameCount();
        const std::string shown = number.shown(value);
        const bool starting = toolkit::typing_item() != id || !typed_edit_of(id);
        char buf[512];  // room for the longest number shown
        std::snprintf(buf, sizeof buf, "%s", shown.c_str());
        // No character filter: every character typed stays in the text, so
        // that "1.5" cannot turn into an integer's "15".
        toolkit::text_input_over(id, min, max, label, buf, static_cast<int>(sizeof buf));
        const std::string initial = starting ? shown : edits.typed->initial;
        if (toolkit::typing_in(id)) {
            record_typed_edit(id, buf, initial);
        } else {
            // Ended in the text input itself: Enter, Escape (which put back the
            // text it started with) or a click elsewhere.
            edits.typed.reset();
            if (initial != buf) {
                changed = commit(buf) || changed;
            } else {
                clear_refusal(id);  // the value shown, taken as it stands
            }
        }
        return changed;
    }

    const ImU32 frame_col = ImGui::GetColorU32(toolkit::active_id() == id ? ImGuiCol_FrameBgActive
                                               : hovered                 ? ImGuiCol_FrameBgHovered
                                                                         : ImGuiCol_FrameBg);
    toolkit::draw_item_frame(id, min, max, frame_col, style.FrameRounding);
    if (enabled) {
        Value v = value;
        const Value lo = number.lo;
        const Value hi = number.hi;
        const std::string format = number.drag_fmt(value);
        if (toolkit::drag_value(id, Number::TYPE, &v, speed, &lo, &hi, format.c_str())) {
            if (const auto held = number.held(v); held && *held != value) {
                value = *held;
                toolkit::mark_edited(id);
                changed = true;
            }
        }
    }
    toolkit::draw_text_centred(min, max, number.shown(value));
    return changed;
}

// Integers are edited as 64-bit values inside the range the target type can
// hold, so that typing "-5" into an unsigned field clamps to its minimum
// instead of wrapping to a huge number.
template <class Int>
Response int_row(const Palette& palette, std::string_view id, Int& value, float width,
                 const FieldSettings& settings, bool enabled) {
    auto lo = static_cast<double>(std::numeric_limits<Int>::min());
    auto hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (settings.range) {
        lo = std::max(lo, std::ceil(settings.range->min));
        hi = std::min(hi, std::floor(settings.range->max));
    }
    const IntegerNumber number{static_cast<std::int64_t>(lo), static_cast<std::int64_t>(hi),
                               settings.refuse_outside_range};
    return row(palette, id, width, settings, enabled, [&](const char* label) {
        std::int64_t v = value;
        if (!drag_field(label, v, static_cast<float>(settings.speed), number, enabled)) return false;
        value = static_cast<Int>(v);
        return true;
    });
}

Response labelled(const Palette& palette, std::string_view label, float gap, auto&& draw_row) {
    ImGui::PushID(label.data(), label.data() + label.size());
    ImGui::BeginGroup();
    field_label(palette.text_faint, label);
    // Label, gap and box: the region's item spacing applies once, plus the gap.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + gap);
    Response r = draw_row();
    ImGui::EndGroup();
    ImGui::PopID();
    return r;
}

}  // namespace

void forget_field_refusals() {
    ImGuiStorage& dialog = *toolkit::root_window_storage();
    dialog.SetInt(DIALOG_OPENING, dialog.GetInt(DIALOG_OPENING, 0) + 1);
}

bool refused_field_holds_apply() {
    ImGuiStorage& dialog = *toolkit::root_window_storage();
    const int frame = ImGui::GetFrameCount();
    if (dialog.GetInt(FIRST_REFUSED_FRAME, -1) != frame) return false;
    const auto field = static_cast<ImGuiID>(dialog.GetInt(FIRST_REFUSED_FIELD));
    auto* window = static_cast<ImGuiWindow*>(dialog.GetVoidPtr(FIRST_REFUSED_WINDOW));
    if (window == nullptr) return false;
    ask_retype(window, field);
    FieldEdits& edits = field_edits();
    const auto it = edits.messages.find(field);
    if (it != edits.messages.end()) edits.refusal = it->second;
    return true;
}

bool number_typed_this_frame() { return field_edits().typing_frame == ImGui::GetFrameCount(); }

std::optional<std::string> take_field_refusal() {
    FieldEdits& edits = field_edits();
    if (edits.refusal.empty()) return std::nullopt;
    return std::exchange(edits.refusal, {});
}

float drag_field_width(float width, bool has_unit) {
    return std::max(width - 18.0f - (has_unit ? 28.0f : 0.0f), 24.0f);
}

std::string shown_format(const FieldSettings& settings, double value) {
    switch (settings.decimals.kind) {
        case Decimals::Kind::Fixed: return fmt::format("%.{}f", std::clamp(settings.decimals.count, 0, 15));
        case Decimals::Kind::Integer: return "%.0f";
        case Decimals::Kind::Automatic: break;
    }
    const int most = speed_decimals(settings.speed) + 2;
    if (!std::isfinite(value)) return fmt::format("%.{}f", most);
    for (int d = 0; d < most; ++d) {
        const double scale = std::pow(10.0, d);
        const double shown = std::round(value * scale) / scale;
        if (std::abs(shown - value) <= 1e-9 * std::max(1.0, std::abs(value))) return fmt::format("%.{}f", d);
    }
    return fmt::format("%.{}f", most);
}

std::string shown_text(const FieldSettings& settings, double value) {
    return without_negative_zero(printf_double(shown_format(settings, value), value));
}

std::string drag_format(const FieldSettings& settings, double value) {
    if (settings.decimals.kind == Decimals::Kind::Integer) return "%.0f";
    const std::string shown = shown_format(settings, value);  // "%.Nf"
    const int decimals = std::atoi(shown.c_str() + 2);
    return fmt::format("%.{}f", std::max(decimals, speed_decimals(settings.speed)));
}

std::optional<double> typed_decimal(std::string_view text) {
    std::string_view t = trim_white_space(text);
    // from_chars reads a minus sign but no plus sign; one sign at most.
    const bool plus = !t.empty() && t.front() == '+';
    if (plus) t.remove_prefix(1);
    if (t.empty() || (plus && (t.front() == '+' || t.front() == '-'))) return std::nullopt;
    std::string number(t);
    std::replace(number.begin(), number.end(), ',', '.');
    double v = 0;
    const char* last = number.data() + number.size();
    const auto [end, ec] = std::from_chars(number.data(), last, v, std::chars_format::general);
    if (ec != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
    return v == 0 ? 0.0 : v;
}

std::optional<std::int64_t> typed_integer(std::string_view text) {
    std::string_view t = trim_white_space(text);
    const bool negative = !t.empty() && t.front() == '-';
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    if (t.empty() || t.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    // The magnitude, held at the end of the 64-bit range.
    const std::uint64_t cap = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    for (const char c : t) {
        const auto d = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (cap - d) / 10) {
            magnitude = cap;
            break;
        }
        magnitude = magnitude * 10 + d;
    }
    if (!negative) return static_cast<std::int64_t>(magnitude);
    return magnitude == cap ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

Response field_row(const Palette& palette, std::string_view id, double& value, float width,
                   const FieldSettings& settings, bool enabled) {
    const DecimalNumber number{settings, settings.range ? settings.range->min : -std::numeric_limits<double>::max(),
                               settings.range ? settings.range->max : std::numeric_limits<double>::max()};
    return row(palette, id, width, settings, enabled, [&](const char* label) {
        return drag_field(label, value, static_cast<float>(settings.speed), number, enabled);
    });
}

Response field_row(const Palette& palette, std::string_view id, std::uint32_t& value, float width,
                   const FieldSettings& settings, bool enabled) {
    return int_row(palette, id, value, width, settings, enabled);
}

Response field_row(const Palette& palette, std::string_view id, std::int32_t& value, float width,
                   const FieldSettings& settings, bool enabled) {
    return int_row(palette, id, value, width, settings, enabled);
}

Response labelled_field_row(const Palette& palette, std::string_view label, double& value, float width,
                            const FieldSettings& settings, float gap, bool enabled) {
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
