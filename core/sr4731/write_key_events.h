#pragma once
// The KeyEvents body and the one-way times of flight (100 ps units) that place
// events and markers along the trace.
#include <cstdint>
#include <vector>

#include "core/model/trace.h"

namespace rv {

// The event values a KeyEvents record holds: the loss in a signed 16-bit and the
// reflectance in a signed 32-bit number of 0.001 dB (values beyond are written at
// the nearest end). A reflectance of -80 dB or below stands for none in the
// record (the writer's -80000 for an event without one), so the lowest kept is
// -79.998 dB.
inline constexpr double EVENT_LOSS_MIN_DB = -32.768;
inline constexpr double EVENT_LOSS_MAX_DB = 32.767;
inline constexpr double EVENT_REFLECTANCE_MIN_DB = -79.998;
inline constexpr double EVENT_REFLECTANCE_MAX_DB = 2147483.647;
// Within those bounds the record still stands for no reflectance with one value, 32767
// (32.767 dB).
inline constexpr double EVENT_REFLECTANCE_ABSENT_DB = 32.767;

// True when a reflectance within the bounds is written as that value (it rounds to
// 32.767 dB), so that the event reads back without a reflectance.
bool reflectance_written_as_absent(double db);

// The group index the file is written with: the header's when above 0, else 1.4682.
double written_group_index(const TraceHeader& h);

// FxdParams data spacing: 100 ps per 10 000 sample spacings, rounded and
// saturated, raised to 1 when below 1.
std::uint32_t data_spacing(const TraceHeader& h);

// Time of flight of a sample index, rounded half away from zero and clamped to
// 0..4294967295.
class SampleClock {
public:
    explicit SampleClock(const TraceHeader& h);
    std::uint32_t operator()(std::uint64_t index) const;
    // The same for any sample, before the first one too, clamped to the 64-bit range.
    std::int64_t at(std::int64_t index) const;

private:
    double per_sample_;  // 100 ps per sample
};

// The user and front-panel offsets a file is written with (100 ps each).
struct WrittenOffsets {
    std::int32_t user_offset = 0;
    std::int32_t front_panel_offset = 0;
    // Where they put the fibre's start after the first sample.
    std::int64_t zero_time() const { return std::int64_t{user_offset} + front_panel_offset; }
};

// The trace's offsets while they still name its zero point (a trace as read, and
// one whose edits left the samples under them); else its front-panel offset and the
// user offset that with it names the time of the zero point, so that the file read
// again starts the fibre at the same sample. Both 0 when the spacing is not a finite
// number above 0 (or too large for a flight time), or that user offset or a time
// counted from the zero point would not fit its 32 bits (a spacing far beyond any
// fibre's): times then count from the first sample.
WrittenOffsets written_offsets(const Trace& trace, const SampleClock& clock);

// The time stored for a sample: its flight time counted from the zero point, a
// negative one (before the zero point) as its 32-bit two's complement, clamped to
// -2147483648..4294967295. The clock's time itself when the zero time is 0.
std::uint32_t stored_time(const SampleClock& clock, std::uint64_t index, std::int64_t zero_time);

// The events as written: a copy sorted stably by sample index, or, for a trace
// without events, a Start "begin" at 0 and an End "end" at the last sample.
std::vector<TraceEvent> written_events(const Trace& trace);

// The event numbers written for `events` in list order: a number in 1..65535
// that no earlier event took is kept, any other gets the smallest free number
// not below the event's position (1-based); written limited to 65535.
std::vector<std::uint16_t> written_event_numbers(const std::vector<TraceEvent>& events);

// The KeyEvents body for the trace (events from written_events), every time
// counted from the zero point `zero_time` after the first sample (stored_time). The
// end-to-end loss and its two markers are measure_end_to_end's loss, begin and end,
// over the trace with the written events; the ORL markers lie at the first and last
// of them.
Bytes build_key_events_body(const Trace& trace, const SampleClock& clock, std::int64_t zero_time = 0);

}  // namespace rv
