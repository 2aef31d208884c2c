#pragma once
// The measurements over a whole trace that its views show every frame, kept
// for one trace between frames. The rule for each: the value is kept with what
// it was measured from, and the first read after that changed measures again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/measure/level_summary.h"
#include "core/measure/measure.h"
#include "core/model/trace.h"

namespace rv {

class MeasureCache {
public:
    // summarize_levels of the trace's samples, measured again when they are
    // another buffer or were written to (LevelSummary::matches).
    const LevelSummary& level_summary(const Trace& trace) const;
    // measure_end_to_end of the trace, measured again when its samples (as
    // above), its events, or its pulse width, index of refraction or sample
    // spacing differ from those it was measured from.
    const EndToEndMeasurement& end_to_end(const Trace& trace) const;

private:
    // What measure_end_to_end reads, as it was for the kept value.
    struct EndToEndInputs {
        const double* data = nullptr;
        std::size_t size = 0;
        std::uint64_t revision = 0;
        std::vector<TraceEvent> events;
        std::array<std::uint64_t, 3> header{};  // the bits of the three doubles, so NaN matches itself
    };

    // Filled on the first read; a read on a const trace's cache still keeps its value.
    mutable std::optional<LevelSummary> summary_;
    mutable std::optional<EndToEndInputs> end_to_end_from_;
    mutable EndToEndMeasurement end_to_end_;
};

}  // namespace rv
