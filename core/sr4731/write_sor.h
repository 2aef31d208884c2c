#pragma once
// The SR-4731 version 2 file of a trace: Map, GenParams, SupParams, FxdParams,
// KeyEvents, DataPts, the program's RoreVIVI block and Cksum, always in that order.
#include <span>
#include <string_view>

#include "core/model/trace.h"
#include "core/result.h"

namespace rv {

// The whole file for `trace`. Values that do not fit their field are clamped, texts
// are written as Latin-1 ("?" above U+00FF). Refuses what could not be opened again:
// more samples than MAX_DATA_POINTS ("trace has {} samples, above the {} limit"),
// more events than MAX_KEY_EVENTS ("trace has {} events, above the {} limit"), and
// a file larger than MAX_TRACE_FILE_BYTES ("the file would be {:.1f} MB, larger
// than the 67.108864 MB parser limit"). The user and front-panel offsets are those
// of written_offsets, and every event time counts from the zero point they name.
// The trace is not changed.
Result<Bytes> write_sor(const Trace& trace);

// The FxdParams time stamp: the header's when not 0, else the date and time texts
// as seconds since 1970 when both parse and the result fits 32 bits, else 0.
std::uint32_t written_time_stamp(const TraceHeader& h);

// `name` as Latin-1, one NUL, then `body`.
Bytes build_sor_block(std::string_view name, std::span<const std::uint8_t> body);

}  // namespace rv
