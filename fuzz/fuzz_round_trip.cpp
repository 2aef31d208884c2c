// Raw bytes into both readers; whatever opens is written with write_sor, read back
// by the Map-first reader and compared field by field within the writer's rounding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "core/mapfirst/read_map_first.h"
#include "core/sr4731/block_reader.h"
#include "core/sr4731/write_sor.h"
#include "tests/support/round_trip_check.h"

namespace {

[[noreturn]] void disagree(const char* what, const std::string& detail) {
    std::fprintf(stderr, "round trip: %s: %s\n", what, detail.c_str());
    __builtin_trap();
}

void round_trip(const rv::Result<rv::Trace>& trace) {
    if (!trace) return;
    const auto file = rv::write_sor(*trace);
    if (!file) {
        // Only what a file cannot hold is refused.
        if (trace->samples.size() <= rv::MAX_DATA_POINTS && trace->events.size() <= rv::MAX_KEY_EVENTS) {
            disagree("write_sor refused", file.error());
        }
        return;
    }
    const auto back = rv::read_map_first_sor(*file, "fuzz.sor");
    if (!back) disagree("the written file does not read", back.error());
    if (auto difference = rv::test::round_trip_difference(*trace, *back)) disagree("field", *difference);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    round_trip(rv::read_map_first_sor(bytes, "fuzz.sor"));
    round_trip(rv::read_sor_blocks(bytes, "fuzz.sor"));
    return 0;
}
