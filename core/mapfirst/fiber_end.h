#pragma once
// Where the fibre ends on a trace whose file names no end: the first lasting fall of
// the backscatter after the begin, into the noise or into a far weaker section.
#include <cstdint>
#include <span>

#include "core/model/trace.h"

namespace rv {

// A fall of at least this much below the backscatter before it, kept over the next
// few hundred metres, ends the fibre.
inline constexpr double END_FALL_DB = 3.0;

// The sample where the fibre ends: the start of the reflection or fall that takes the
// backscatter at least END_FALL_DB lower for good, searched from the begin on once its
// launch reflection has settled. The header gives the pulse length in samples (the
// scale of reflections and falls) and the spacing; without a usable one it counts
// as a few samples and the metres as unknown. The last sample when no such fall
// follows (a fibre that runs past the trace, a trace without backscatter); 0 for a
// trace of fewer than two samples, never 0 otherwise. Samples that are not finite
// numbers are left out. Linear in the number of samples.
std::uint64_t find_end_of_fiber(std::span<const double> levels, std::uint64_t begin_index, const TraceHeader& header);

}  // namespace rv
