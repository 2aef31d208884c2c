#include "core/mapfirst/key_events.h"
#include "core/mapfirst/fiber_end.h"
#include "core/text/text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace rv {

namespace {

constexpr std::size_t EVENT_FIXED_BYTES = 42;

TraceEvent begin_marker(std::uint64_t index) {
    TraceEvent e;
    e.kind = EventKind::Start;
    e.comment = "begin";
    e.sample_index = index;
    return e;
}

}  // namespace

std::uint64_t time_to_index(std::int64_t time, std::uint64_t n, double spacing, double ior) {
    if (n == 0) return 0;
    const std::int64_t index = sample_at_flight_time(time, spacing, ior);
    if (index <= 0) return 0;
    return std::min(static_cast<std::uint64_t>(index), n - 1);
}

std::int64_t event_time(std::uint32_t stored, std::int64_t time_offset) {
    // Instruments store a time before the zero point (the end-to-end marker at the
    // first sample, say) as a negative 32-bit number, and so does our writer for an
    // event in a launch fibre; read unsigned it would lie far past the trace.
    const std::int64_t negative = static_cast<std::int32_t>(stored);
    return (negative < 0 && negative + time_offset >= 0) ? negative : std::int64_t{stored};
}

std::vector<TraceEvent> read_key_events(ByteView body, std::uint64_t n, double sample_spacing_m,
                                        double index_of_refraction, bool own_file, std::int64_t time_offset) {
    std::vector<TraceEvent> events;
    if (body.size() < 2) return events;
    const std::uint16_t count = load_u16_le(body.data());
    std::size_t at = 2;
    for (std::uint32_t j = 0; j < count && at + EVENT_FIXED_BYTES <= body.size(); ++j) {
        const std::uint8_t* p = body.data() + at;
        TraceEvent e;
        e.number = load_u16_le(p);
        const std::int64_t time = event_time(load_u32_le(p + 2), time_offset);
        const std::int16_t slope = load_i16_le(p + 6);
        e.loss_db = load_i16_le(p + 8) / 1000.0;
        const std::int32_t refl = load_i32_le(p + 10);
        const char c0 = static_cast<char>(p[14]);
        const char c1 = static_cast<char>(p[15]);
        if (slope != 32700 && slope != 32767) e.slope_db_km = slope / 1000.0;
        // Several instruments store 0 in the reflectance of an event whose code says it
        // does not reflect: that is no reflectance, not a total reflection. Our own
        // files say "none" with -80000 and keep every value as it was written.
        const bool zero_on_non_reflective = refl == 0 && c0 == '0' && !own_file;
        if (refl >= -79998 && refl != 32767 && !zero_on_non_reflective) e.reflectance_db = refl / 1000.0;

        // A comment without its NUL ends at the body's last byte, which is lost.
        const std::size_t text_at = at + EVENT_FIXED_BYTES;
        const std::size_t terminator = find_nul(body, text_at).value_or(body.size() - 1);
        if (terminator >= text_at) e.comment = from_latin1_trimmed(body.subspan(text_at, terminator - text_at));
        at = std::min(terminator + 1, body.size());

        e.sample_index = time_to_index(time + time_offset, n, sample_spacing_m, index_of_refraction);
        // An instrument's own begin is told by its time, wherever its zero point lies.
        const bool at_zero = time_to_index(time, n, sample_spacing_m, index_of_refraction) == 0;

        bool settled = false;
        if (equals_ascii_nocase(e.comment, "begin") || equals_ascii_nocase(e.comment, "start")) {
            e.kind = EventKind::Start;
            settled = true;
        } else if (own_file && c1 == 'A') {
            // Our own writer gives the code "0A" only to Start events, whatever their
            // number or comment, so the code alone settles the kind in our files.
            e.kind = EventKind::Start;
            settled = true;
        } else if (j == 0 && e.number == 0 && at_zero && c0 == '0') {
            e.kind = EventKind::Splice;
            if (c1 == 'A') {
                e.kind = EventKind::Start;
                settled = true;
            }
        } else {
            e.kind = (c0 == '1' || c0 == '2') ? EventKind::Reflective : EventKind::Splice;
        }
        if (!settled) {
            if (c1 == 'E' || equals_ascii_nocase(e.comment, "end")) {
                e.kind = EventKind::End;
            } else if (!own_file && j + 1 == count) {
                e.kind = EventKind::End;
            }
        }
        events.push_back(std::move(e));
    }
    if (!events.empty() && !own_file &&
        std::none_of(events.begin(), events.end(), [](const TraceEvent& e) { return e.kind == EventKind::Start; })) {
        events.insert(events.begin(), begin_marker(time_to_index(time_offset, n, sample_spacing_m, index_of_refraction)));
    }
    return events;
}

std::vector<TraceEvent> default_events(std::span<const double> levels, std::uint64_t begin_index,
                                       const TraceHeader& header) {
    TraceEvent end;
    end.kind = EventKind::End;
    end.comment = "end";
    const std::size_t n = levels.size();
    const std::uint64_t begin = n == 0 ? 0 : std::min<std::uint64_t>(begin_index, n - 1);
    if (n > 0) end.sample_index = find_end_of_fiber(levels, begin, header);
    return {begin_marker(begin), end};
}

}  // namespace rv
