// Raw bytes into the block-sequence reader (which hands Map-first files on).
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/sr4731/block_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto trace = rv::read_sor_blocks(std::span<const std::uint8_t>(data, size), "fuzz.sor");
    if (!trace) {
        if (trace.error().empty()) __builtin_trap();
        return 0;
    }
    if (trace->samples.size() > rv::MAX_DATA_POINTS || !trace->file_bytes) __builtin_trap();
    return 0;
}
