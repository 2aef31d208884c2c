#include "core/sr4731/write_key_events.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>

#include "core/edit/trace_ops.h"
#include "core/measure/measure.h"
#include "core/model/speed_of_light.h"
#include "core/sr4731/write_fields.h"

namespace rv {

namespace {

// The data spacing is the flight time of 10 000 sample spacings in 100 ps units.
constexpr double METRES_PER_100PS_TIMES_1E4 = LIGHT_M_PER_100PS / 1e4;

// A Reflective event keeps its code even without a reflectance value; only for End does the
// presence of one choose the code.
std::string_view event_code(const TraceEvent& e) {
    switch (e.kind) {
        case EventKind::Start: return "0A9999";
        case EventKind::Reflective: return "1F9999";
        case EventKind::End: return e.reflectance_db ? "1E9999" : "0E9999";
        case EventKind::Splice:
        case EventKind::Other: break;
    }
    return "0F9999";
}

TraceEvent default_event(EventKind kind, std::uint64_t index, const char* comment) {
    TraceEvent e;
    e.kind = kind;
    e.sample_index = index;
    e.comment = comment;
    return e;
}

}  // namespace

bool reflectance_written_as_absent(double db) { return round_sat_i32(db * 1000.0) == 32767; }

double written_group_index(const TraceHeader& h) {
    // A NaN index fails the comparison too and gets the default.
    return h.index_of_refraction > 0.0 ? h.index_of_refraction : 1.4682;
}

std::uint32_t data_spacing(const TraceHeader& h) {
    // One metre per sample at index 1.4682 gives 489738.8, written as 489739. NaN and infinities
    // round to 0 and are then raised to 1.
    const std::int32_t ds = round_sat_i32(h.sample_spacing_m * written_group_index(h) / METRES_PER_100PS_TIMES_1E4);
    return ds < 1 ? 1u : static_cast<std::uint32_t>(ds);
}

SampleClock::SampleClock(const TraceHeader& h) {
    // Times come from the unrounded spacing: the reader places events with the
    // exact spacing kept in the metadata block, and times derived from the rounded
    // data spacing would move events on long fine-spaced traces with every save.
    // Where the exact value is unusable the file's own data spacing serves.
    const double exact = h.sample_spacing_m * written_group_index(h) / METRES_PER_100PS_TIMES_1E4;
    // With 1 m spacing and index 1.4682, sample 1000000 lies at 48973880; the rounded data spacing
    // would put it at 48973900, 20 units off.
    if (h.sample_spacing_m > 0.0 && std::isfinite(exact) && exact >= 1.0) {
        per_sample_ = exact / 10000.0;
    } else {
        per_sample_ = static_cast<double>(data_spacing(h)) / 10000.0;
    }
}

std::uint32_t SampleClock::operator()(std::uint64_t index) const {
    const double t = static_cast<double>(index) * per_sample_;
    // Written as a negation so that NaN also takes this branch and is not cast.
    if (!(t < 4294967295.0)) return 4294967295u;
    if (t <= 0.0) return 0;
    return static_cast<std::uint32_t>(std::round(t));
}

std::int64_t SampleClock::at(std::int64_t index) const {
    const double t = std::round(static_cast<double>(index) * per_sample_);
    if (!(t > -9223372036854775808.0)) return std::numeric_limits<std::int64_t>::min();  // NaN too
    if (t >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(t);
}

namespace {

// Whether every time the file stores (each from a sample between the first and the
// last event or sample) fits its 32 bits counted from `zero_time`, so that the
// reader takes each back to its sample.
bool times_fit(const Trace& trace, const SampleClock& clock, std::int64_t zero_time) {
    std::uint64_t last = trace.samples.empty() ? 0 : trace.samples.size() - 1;
    for (const TraceEvent& e : trace.events) last = std::max(last, e.sample_index);
    return -zero_time >= std::numeric_limits<std::int32_t>::min() &&
           std::int64_t{clock(last)} - zero_time <= std::int64_t{std::numeric_limits<std::uint32_t>::max()};
}

}  // namespace

WrittenOffsets written_offsets(const Trace& trace, const SampleClock& clock) {
    const ZeroPoint& z = trace.zero;
    const TraceHeader& h = trace.header;
    // A spacing that is no distance is not what the file carries, and one whose
    // flight time is no number has no time for a sample.
    const double per_sample = h.sample_spacing_m * written_group_index(h) / METRES_PER_100PS_TIMES_1E4;
    if (!(std::isfinite(per_sample) && h.sample_spacing_m > 0.0)) return {};
    WrittenOffsets w{z.user_offset, z.front_panel_offset};
    // Named as the reader will find it: at the spacing and index the file carries.
    if (sample_at_flight_time(w.zero_time(), h.sample_spacing_m, written_group_index(h)) != z.index) {
        const std::int64_t user = clock.at(z.index) - z.front_panel_offset;
        constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
        constexpr auto highest = std::numeric_limits<std::int32_t>::max();
        if (user < lowest || user > highest) return {};
        w.user_offset = static_cast<std::int32_t>(user);
    }
    // Further out than 32 bits of 100 ps reach (a spacing no fibre has): the file
    // cannot hold the zero point, and times from the first sample keep the events.
    return times_fit(trace, clock, w.zero_time()) ? w : WrittenOffsets{};
}

std::uint32_t stored_time(const SampleClock& clock, std::uint64_t index, std::int64_t zero_time) {
    const std::uint32_t from_first = clock(index);
    if (zero_time == 0) return from_first;
    const std::int64_t t = std::clamp<std::int64_t>(std::int64_t{from_first} - zero_time,
                                                    std::numeric_limits<std::int32_t>::min(), 4294967295LL);
    return static_cast<std::uint32_t>(t);  // a negative time as its two's complement
}

std::vector<TraceEvent> written_events(const Trace& trace) {
    if (trace.events.empty()) {
        const std::uint64_t n = trace.samples.size();
        // Without samples the End event also sits at 0, as n - 1 would wrap around.
        return {default_event(EventKind::Start, 0, "begin"), default_event(EventKind::End, n == 0 ? 0 : n - 1, "end")};
    }
    std::vector<TraceEvent> events = trace.events;
    sort_events_by_index(events);
    return events;
}

std::vector<std::uint16_t> written_event_numbers(const std::vector<TraceEvent>& events) {
    std::vector<std::uint16_t> out;
    out.reserve(events.size());
    std::set<std::uint64_t> given;
    std::uint64_t position = 0;
    for (const TraceEvent& e : events) {
        ++position;
        std::uint64_t number = e.number;
        // Numbers 3, 3, 0 become 3, 2, 4: the second 3 is taken, so position 2 is used; the third
        // event finds its position 3 taken and moves on to 4.
        if (number < 1 || number > 65535 || given.contains(number)) {
            number = position;
            while (given.contains(number)) ++number;
        }
        given.insert(number);
        out.push_back(static_cast<std::uint16_t>(std::min<std::uint64_t>(number, 65535)));
    }
    return out;
}

Bytes build_key_events_body(const Trace& trace, const SampleClock& clock, std::int64_t zero_time) {
    const auto time_of = [&](std::uint64_t index) { return stored_time(clock, index, zero_time); };
    const std::vector<TraceEvent> events = written_events(trace);
    const std::vector<std::uint16_t> numbers = written_event_numbers(events);
    Bytes out;
    out.reserve(2 + events.size() * 64 + 22);
    push_u16(out, static_cast<std::uint16_t>(events.size() & 0xFFFF));
    for (std::size_t k = 0; k < events.size(); ++k) {
        const TraceEvent& e = events[k];
        const std::uint32_t t = time_of(e.sample_index);
        push_u16(out, numbers[k]);
        push_u32(out, t);
        push_i16(out, e.slope_db_km ? round_sat_i16(*e.slope_db_km * 1000.0) : std::int16_t{32767});
        push_i16(out, round_sat_i16(e.loss_db * 1000.0));
        push_i32(out, e.reflectance_db ? round_sat_i32(*e.reflectance_db * 1000.0) : std::int32_t{-80000});
        push_ascii(out, event_code(e));
        push_ascii(out, "LS");
        for (int m = 0; m < 5; ++m) push_u32(out, t);
        push_latin1_cstr(out, e.comment);
    }

    const std::uint64_t first = events.front().sample_index;
    const std::uint64_t last = events.back().sample_index;
    // The end-to-end figure is the one the program shows, so that another reader
    // of the file sees the same Total Loss. It is measured over the events as
    // written, which are those the file shows when opened again: with several
    // Start or End events out of order the first of each in the list can change.
    Trace written = trace;
    written.events = events;
    const EndToEndMeasurement m = measure_end_to_end(written);
    const std::uint16_t orl = trace.header.orl_db ? round_sat_u16(*trace.header.orl_db * 1000.0) : std::uint16_t{0};
    push_i32(out, round_sat_i32(1000.0 * m.loss_db));
    push_u32(out, time_of(m.begin_index));
    push_u32(out, time_of(m.end_index));
    push_u16(out, orl);
    push_u32(out, time_of(first));
    push_u32(out, time_of(last));
    return out;
}

}  // namespace rv
