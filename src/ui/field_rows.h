#pragma once
// Numeric field rows: a framed box holding a drag field (drag to change, click
// to type) and an optional unit at its right end. Every number a dialog lets
// the user edit is one of these; the uses differ only in the value bound, the
// width, the unit, the drag speed, the decimals shown and the allowed range.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/sr4731/write_key_events.h"
#include "src/ui/widgets.h"

namespace rv {

struct Decimals {
    enum class Kind : std::uint8_t {
        Fixed,      // always exactly `count` decimals
        Integer,    // whole numbers only
        Automatic,  // as few as show the value, at most what the speed needs + 2
    };
    Kind kind = Kind::Automatic;
    int count = 0;

    static constexpr Decimals fixed(int n) { return {Kind::Fixed, n}; }
    static constexpr Decimals integer() { return {Kind::Integer, 0}; }
    static constexpr Decimals automatic() { return {Kind::Automatic, 0}; }
};

struct FieldRange {
    double min = 0;
    double max = 0;
};

// How one use of the row edits its value (the width is the dialog's).
struct FieldSettings {
    std::optional<std::string_view> unit;
    double speed = 1.0;  // value change per point dragged
    Decimals decimals;
    std::optional<FieldRange> range;  // none: unbounded
    // Typed text whose number lies outside the range is not taken, as text that is
    // no number; otherwise such a number is held to the range.
    bool refuse_outside_range = false;
    // A typed number inside the range that is not taken all the same (the value
    // stored as "none"), and how the refusal names it ("32.767").
    bool (*excluded)(double) = nullptr;
    std::string_view excluded_text = {};
};

// The box alone, `width` wide in all (the row inside is width - 18).
//
// Dragging moves the value by the speed per point and keeps it inside the
// range. A plain click (or a double click, Ctrl+click, Tab) turns the field
// into a text input; the text typed is judged whole when typing ends (Enter,
// Tab, a click elsewhere, another control taking over) and only then reaches
// the value, so that no step on the way counts ("1e400" typed key by key never
// stores 1e4). Text that is not a number of the field's kind (typed_decimal,
// typed_integer) leaves the value as it was, and the field shows it again;
// Escape drops the typed text. A number is held to the range (or not taken,
// with refuse_outside_range; nor is an excluded one). Text not taken
// as it stands (not a number, not whole in an integer field, or held to the
// range) draws the box's outline in `danger` until the field is edited again
// (or its dialog opens anew, forget_field_refusals), and leaves a message for
// take_field_refusal. A value is
// changed only by the user: one that arrives outside the range is shown as it
// is until edited. The value is never -0, and a zero is never shown as "-0.0".
// `enabled` false greys the row and leaves the value untouched.
Response field_row(const Palette& palette, std::string_view id, double& value, float width,
                   const FieldSettings& settings, bool enabled = true);
Response field_row(const Palette& palette, std::string_view id, std::uint32_t& value, float width,
                   const FieldSettings& settings, bool enabled = true);
Response field_row(const Palette& palette, std::string_view id, std::int32_t& value, float width,
                   const FieldSettings& settings, bool enabled = true);

// field_label (upper case, text_faint), `gap` of space, then the box; the label
// is also the row's id.
Response labelled_field_row(const Palette& palette, std::string_view label, double& value, float width,
                            const FieldSettings& settings, float gap = 5, bool enabled = true);
Response labelled_field_row(const Palette& palette, std::string_view label, std::uint32_t& value,
                            float width, const FieldSettings& settings, float gap = 5,
                            bool enabled = true);
Response labelled_field_row(const Palette& palette, std::string_view label, std::int32_t& value,
                            float width, const FieldSettings& settings, float gap = 5,
                            bool enabled = true);

// The message of the last typed text a field did not take as it stands, once:
//   {label}: "{text}" is not a number in {min} … {max}   (no range: "is not a number";
//                                     with an excluded value: "… {max} other than {it}")
//   {label}: "{text}" is not a whole number              (an integer field)
//   {label}: "{text}" is not in {min} … {max}, set to {value}
// The label is the row's id without any "##" part. None when there is none new.
std::optional<std::string> take_field_refusal();

// Called by a dialog window (ImGui's current) that opens anew: its fields
// show none of the refusals of an earlier opening.
void forget_field_refusals();

// Asked by a dialog before it applies, after its fields were drawn: true when
// one of them, drawn enabled in this frame, did not take the text last typed
// into it (no number of its kind, or outside a range that refuses; a number
// held to the range was taken) and has not been edited since. Then the first
// such field's message is left for take_field_refusal once more, and that
// field takes the caret in the next frame, its outline kept until that typing
// ends (the text then standing is judged as any typed text; unchanged, the
// value shown is taken). False, and nothing asked, when there is none.
bool refused_field_holds_apply();

// A field was a text input when it was drawn in this frame (a key of this
// frame went to it: Escape ended its typing, and closes nothing else).
bool number_typed_this_frame();

// The minimum width of the drag field in a row of `width`: max(width - 18 - 28,
// 24) with a unit, max(width - 18, 24) without.
float drag_field_width(float width, bool has_unit);

// The printf format the field shows `value` with (for Automatic: the fewest
// decimals, up to what the speed needs + 2, that still show the value).
std::string shown_format(const FieldSettings& settings, double value);
// The text the field shows for `value`: in shown_format, a zero without a
// sign ("0.0", never "-0.0").
std::string shown_text(const FieldSettings& settings, double value);
// The format a dragged value is rounded to: the decimals shown, and at least as
// many as the speed needs, so that a drag moves by the speed at any value (20
// dragged 13 points at 0.1 is 21.3, where "%.0f" would make it 21).
std::string drag_format(const FieldSettings& settings, double value);

// Typed text as the value of a field, judged whole: white space at either end
// is ignored, a decimal comma counts as a decimal point, and -0 is 0.
// typed_decimal: a finite number ("1,5", "-2.5e3", "+.5"); none for anything
// else: "1e400" (infinite), "12abc", "1,000.5", "", "nan".
// typed_integer: an optional sign and digits only; none for "1.5", "1e3" or
// "1,0"; a number beyond the 64-bit range is held at its end (the field's
// range then clamps it like any other).
std::optional<double> typed_decimal(std::string_view text);
std::optional<std::int64_t> typed_integer(std::string_view text);

// Every numeric field of the dialogs, by what it edits.
namespace fields {
using D = Decimals;
inline constexpr FieldSettings splice_threshold_db{"dB", 0.01, D::fixed(3), FieldRange{0, 10}};
inline constexpr FieldSettings reflection_floor_db{"dB", 0.1, D::fixed(1), FieldRange{-80, 0}};
inline constexpr FieldSettings end_threshold_db{"dB", 0.1, D::fixed(1), FieldRange{0, 50}};
inline constexpr FieldSettings event_position_m{"m", 0.5, D::fixed(3), std::nullopt};
// What an event record of the file holds.
inline constexpr FieldSettings event_loss_db{"dB", 0.01, D::fixed(3),
                                             FieldRange{EVENT_LOSS_MIN_DB, EVENT_LOSS_MAX_DB}, true};
inline constexpr FieldSettings event_reflectance_db{"dB",
                                                    0.1,
                                                    D::fixed(1),
                                                    FieldRange{EVENT_REFLECTANCE_MIN_DB, EVENT_REFLECTANCE_MAX_DB},
                                                    true,
                                                    reflectance_written_as_absent,
                                                    "32.767"};
inline constexpr FieldSettings wavelength_nm{"nm", 0.25, D::integer(), FieldRange{1, 100000}};
inline constexpr FieldSettings sample_spacing_m{"m", 0.001, D::fixed(4), std::nullopt};
inline constexpr FieldSettings index_of_refraction{std::nullopt, 0.0001, D::fixed(6), std::nullopt};
inline constexpr FieldSettings backscatter_coeff_db{"dB", 0.1, D::automatic(), std::nullopt};
inline constexpr FieldSettings acquisition_range_m{"m", 10, D::automatic(), std::nullopt};
inline constexpr FieldSettings attenuation_db_km{"dB/km", 0.001, D::fixed(3), std::nullopt};
inline constexpr FieldSettings pulse_width_ns{"ns", 0.1, D::automatic(), std::nullopt};
inline constexpr FieldSettings trim_m{"m", 1, D::fixed(2), std::nullopt};
inline constexpr FieldSettings attenuation_input{"dB/km", 0.001, D::fixed(3), FieldRange{0, 10}};
inline constexpr FieldSettings noise_window_percent{"%", 0.5, D::fixed(1), FieldRange{0, 100}};
inline constexpr FieldSettings trace_count{std::nullopt, 0.25, D::integer(), FieldRange{1, 999}};
inline constexpr FieldSettings renumber_from{std::nullopt, 0.25, D::integer(), FieldRange{0, 999}};
inline constexpr FieldSettings fiber_length_m{"m", 1, D::automatic(), FieldRange{0.1, 640000}};
inline constexpr FieldSettings new_event_position_m{std::nullopt, 0.5, D::fixed(2), std::nullopt};
inline constexpr FieldSettings new_event_loss_db{std::nullopt, 0.01, D::fixed(3), std::nullopt};
inline constexpr FieldSettings new_event_reflection_db{"dB", 0.1, D::fixed(1), std::nullopt};
inline constexpr FieldSettings buffer_m{"m", 10, D::automatic(), FieldRange{0, 100000}};
inline constexpr FieldSettings repetitions{std::nullopt, 0.25, D::integer(), FieldRange{1, 10000000}};
inline constexpr FieldSettings orl_db{"dB", 0.1, D::fixed(2), std::nullopt};
inline constexpr FieldSettings scan_time_s{"s", 0.1, D::fixed(1), std::nullopt};
inline constexpr FieldSettings ior_by_wavelength{std::nullopt, 0.0001, D::fixed(4), std::nullopt};
inline constexpr FieldSettings attenuation_by_wavelength{std::nullopt, 0.001, D::fixed(3), std::nullopt};
inline constexpr FieldSettings tune_loss_db{"dB", 0.01, D::fixed(2), std::nullopt};
}  // namespace fields

}  // namespace rv
