#pragma once
// Small text helpers of the synthesizer.
#include <string>
#include <string_view>

#include "core/text/text.h"

namespace rv::synth_text {

// Kept here for callers that name them through this namespace.
using rv::ascii_lower;
using rv::ascii_upper;

// `text` with every occurrence of `from` (non-empty) replaced by `to`, left to right.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace rv::synth_text
