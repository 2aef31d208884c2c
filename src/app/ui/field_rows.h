#pragma once
// Numeric field rows: a framed box holding a drag field (drag to change, click
// to type) and an optional unit at its right end. Every number a dialog lets
// the user edit is one of these; the uses differ only in the value bound, the
// width, the unit, the drag speed, the decimals shown and the allowed range.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/app/ui/widgets.h"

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
};

// The box alone, `width` wide in all (the row inside is width - 18). Dragging
// and typing keep the value inside the range; typed text that is not a finite
// number is refused and the value stays. A value is changed only by the user:
// one that arrives outside the range is shown as it is until edited.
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

// The minimum width of the drag field in a row of `width`: max(width - 18 - 28,
// 24) with a unit, max(width - 18, 24) without.
float drag_field_width(float width, bool has_unit);

// The printf format the field shows `value` with (for Automatic: the fewest
// decimals, up to what the speed needs + 2, that still show the value).
std::string drag_format(const FieldSettings& settings, double value);

// Every numeric field of the dialogs, by what it edits.
namespace fields {
using D = Decimals;
inline constexpr FieldSettings splice_threshold_db{"dB", 0.01, D::fixed(3), FieldRange{0, 10}};
inline constexpr FieldSettings reflection_floor_db{"dB", 0.1, D::fixed(1), FieldRange{-80, 0}};
inline constexpr FieldSettings end_threshold_db{"dB", 0.1, D::fixed(1), FieldRange{0, 50}};
inline constexpr FieldSettings event_position_m{"m", 0.5, D::fixed(3), std::nullopt};
inline constexpr FieldSettings event_loss_db{"dB", 0.01, D::fixed(3), std::nullopt};
inline constexpr FieldSettings event_reflectance_db{"dB", 0.1, D::fixed(1), std::nullopt};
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
