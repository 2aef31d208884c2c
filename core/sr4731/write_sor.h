#pragma once
// The SR-4731 version 2 file of a trace: Map, GenParams, SupParams, FxdParams,
// KeyEvents, DataPts, the program's RoreVIVI block and Cksum, always in that order.
#include <span>
#include <string_view>

#include "core/model/trace.h"

namespace rv {

// The whole file for `trace`. Never fails: values that do not fit their field are
// clamped, texts are written as Latin-1 ("?" above U+00FF). The trace is not changed.
Bytes write_sor(const Trace& trace);

// `name` as Latin-1, one NUL, then `body`.
Bytes build_sor_block(std::string_view name, std::span<const std::uint8_t> body);

}  // namespace rv
