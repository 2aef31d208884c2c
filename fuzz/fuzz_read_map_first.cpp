// Raw bytes into the Map parser and the Map-first reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/mapfirst/map.h"
#include "core/mapfirst/read_map_first.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)rv::is_map_first_sor(bytes);
    (void)rv::parse_sor_map(bytes);
    auto trace = rv::read_map_first_sor(bytes, "fuzz.sor");
    if (!trace) {
        if (trace.error().empty()) __builtin_trap();
        return 0;
    }
    if (trace->samples.size() > rv::MAX_DATA_POINTS || !trace->file_bytes) __builtin_trap();
    // The reader keeps every event on a sample of the trace.
    for (const rv::TraceEvent& e : trace->events) {
        if (!trace->samples.empty() && e.sample_index >= trace->samples.size()) __builtin_trap();
    }
    return 0;
}
