#include "core/measure/measure_cache.h"

#include <bit>

namespace rv {

namespace {

std::array<std::uint64_t, 3> header_bits(const TraceHeader& h) {
    return {std::bit_cast<std::uint64_t>(h.pulse_width_ns), std::bit_cast<std::uint64_t>(h.index_of_refraction),
            std::bit_cast<std::uint64_t>(h.sample_spacing_m)};
}

}  // namespace

const LevelSummary& MeasureCache::level_summary(const Trace& trace) const {
    // Every write to the samples moves their revision, in place or not, and
    // undo brings back the samples of the snapshot: either way they no longer match.
    if (!summary_ || !summary_->matches(trace.samples)) summary_ = summarize_levels(trace.samples);
    return *summary_;
}

const EndToEndMeasurement& MeasureCache::end_to_end(const Trace& trace) const {
    // Its line fits read up to every sample: too much for every frame of a long trace.
    const Samples& s = trace.samples;
    const bool same = end_to_end_from_ && end_to_end_from_->data == s.data() && end_to_end_from_->size == s.size() &&
                      end_to_end_from_->revision == s.revision() &&
                      end_to_end_from_->header == header_bits(trace.header) && end_to_end_from_->events == trace.events;
    if (!same) {
        end_to_end_from_ = EndToEndInputs{s.data(), s.size(), s.revision(), trace.events, header_bits(trace.header)};
        end_to_end_ = measure_end_to_end(trace);
    }
    return end_to_end_;
}

}  // namespace rv
