#pragma once
// Small text helpers of the synthesizer.
#include <string>
#include <string_view>

namespace rv::synth_text {

// `text` with every occurrence of `from` (non-empty) replaced by `to`, left to right.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace rv::synth_text
