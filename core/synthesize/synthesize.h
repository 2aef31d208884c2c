#pragma once
// Synthetic reflectograms from SynthParams: per wavelength and trace number a
// complete Trace (header, events, samples, path) of a fibre seen by the chosen
// OTDR model. Reproducible: the same parameters always give the same traces.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/model/trace.h"
#include "core/synthesize/synth_params.h"

namespace rv {

// Normalises `params`, then gives for each wavelength (in order) `number` traces.
// Never fails; every sample is finite and every event index lies on the trace.
std::vector<Trace> synthesize(SynthParams params);

// Repeat filter: true (and remembers the value) the first time a value is seen.
bool keep_first_occurrence(std::vector<std::int32_t>& seen, std::int32_t value);

// Iterator step: the next wavelength above zero from `pos` on (pos left past it).
std::optional<std::int32_t> next_positive(const std::vector<std::int32_t>& list, std::size_t& pos);

}  // namespace rv
