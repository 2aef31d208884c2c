/*
 * Cuts a written file into its named blocks so that tests can look at one block on its own, and
 * reads integers and text out of a block's body. The Map at the start gives the names and sizes;
 * the position of a block is the sum of the sizes before it. The spans point into the file's own
 * bytes, so the file must outlive the blocks taken from it.
 */
#pragma once
// Test helpers: the blocks of a written file, found through its Map, and
// little-endian reads at a body offset.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/model/trace.h"

namespace rv::test {

struct WrittenBlock {
    std::string name;
    std::span<const std::uint8_t> whole;  // name, NUL and body
    std::span<const std::uint8_t> body;
};

// The blocks in file order, located by the sizes in the Map (the Map first).
inline std::vector<WrittenBlock> written_blocks(const Bytes& file) {
    // The Map starts with its name and NUL (4 bytes) and a revision (2), so its size is at 6, the
    // block count at 10 and the first entry at 12.
    std::vector<WrittenBlock> out;
    auto u16 = [&](std::size_t o) { return static_cast<std::uint32_t>(file.at(o) | (file.at(o + 1) << 8)); };
    auto u32 = [&](std::size_t o) { return u16(o) | (u16(o + 2) << 16); };
    const std::uint32_t map_size = u32(6);
    const std::uint32_t count = u16(10);
    std::vector<std::pair<std::string, std::uint32_t>> entries = {{"Map", map_size}};
    std::size_t o = 12;
    // The count includes the Map, which has no entry of its own, so the walk starts at 1.
    for (std::uint32_t k = 1; k < count; ++k) {
        std::string name;
        while (file.at(o) != 0) name.push_back(static_cast<char>(file.at(o++)));
        ++o;
        o += 2;  // revision
        entries.emplace_back(name, u32(o));
        o += 4;
    }
    std::size_t at = 0;
    for (const auto& [name, size] : entries) {
        // A size that runs past the end of the file is cut to the bytes that are left.
        std::span<const std::uint8_t> whole(file.data() + at, std::min<std::size_t>(size, file.size() - at));
        out.push_back({name, whole, whole.subspan(std::min(whole.size(), name.size() + 1))});
        at += size;
    }
    return out;
}

inline WrittenBlock block_named(const Bytes& file, const std::string& name) {
    for (const WrittenBlock& b : written_blocks(file)) {
        if (b.name == name) return b;
    }
    // Records a failure but lets the test go on, with an empty body.
    ADD_FAILURE() << "no block " << name;
    return {};
}

// Indexing is unchecked here: o + 1 must lie inside the span.
inline std::uint16_t le_u16(std::span<const std::uint8_t> b, std::size_t o) {
    return static_cast<std::uint16_t>(b[o] | (b[o + 1] << 8));
}
inline std::uint32_t le_u32(std::span<const std::uint8_t> b, std::size_t o) {
    return static_cast<std::uint32_t>(le_u16(b, o)) | (static_cast<std::uint32_t>(le_u16(b, o + 2)) << 16);
}
// The cast keeps the bit pattern: FE FF reads as 0xFFFE, which is -2.
inline std::int16_t le_i16(std::span<const std::uint8_t> b, std::size_t o) {
    return static_cast<std::int16_t>(le_u16(b, o));
}
inline std::int32_t le_i32(std::span<const std::uint8_t> b, std::size_t o) {
    return static_cast<std::int32_t>(le_u32(b, o));
}
inline std::string text_at(std::span<const std::uint8_t> b, std::size_t o, std::size_t len) {
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(o), b.begin() + static_cast<std::ptrdiff_t>(o + len));
}
inline std::vector<std::uint8_t> bytes_of(std::span<const std::uint8_t> b) { return {b.begin(), b.end()}; }

// A trace with the given samples and events and a default header.
inline Trace make_trace(std::vector<double> samples = {}, std::vector<TraceEvent> events = {},
                        TraceHeader header = {}) {
    return Trace(std::move(header), Samples(std::move(samples)), std::move(events));
}

}  // namespace rv::test
