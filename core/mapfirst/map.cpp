/*
 * Recognises SOR layouts by their first bytes and cuts a Map-first file into named blocks.
 * parse_sor_map reads names and sizes, and locate_sor_blocks lays the blocks end to end behind the
 * Map in entry order. The table holds views into the caller's bytes, which must outlive it.
 * skip_block_name and read_cstr work within a single block.
 */
#include "core/mapfirst/map.h"

#include <algorithm>
#include <cstring>

namespace rv {

bool has_map_signature(ByteView bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "Map\0", 4) == 0;
}

bool is_map_first_sor(ByteView bytes) {
    if (bytes.size() < 24 || !has_map_signature(bytes)) return false;
    const ByteView window = bytes.first(std::min<std::size_t>(bytes.size(), 256));
    return contains_bytes(window, "DataPts") && contains_bytes(window, "FxdParams") &&
           contains_bytes(window, "GenParams");
}

bool is_version1_sor(ByteView bytes) {
    if (bytes.size() < 2) return false;
    const std::uint16_t revision = load_u16_le(bytes.data());
    if (revision < 100 || revision > 199) return false;
    // The length 10 is explicit so that the NUL after the nine letters is part of the pattern.
    return contains_bytes(bytes.first(std::min<std::size_t>(bytes.size(), 64)), std::string_view("GenParams\0", 10));
}

Result<SorMap> parse_sor_map(ByteView bytes) {
    if (!has_map_signature(bytes)) return fail("not a Map-first SOR file");
    if (bytes.size() < 10) return fail("bad Map length");
    const std::uint32_t map_length = load_u32_le(bytes.data() + 6);
    // Bounding the length by the file here is what lets the entry loop load sizes without a check
    // of its own.
    if (map_length < 9 || map_length > bytes.size()) return fail("bad Map length");

    SorMap map;
    map.map_length = map_length;
    std::size_t pos = 12;
    while (pos < map_length) {
        // The name's NUL is searched in the whole file, so a name that runs out of the
        // Map is reported as a truncated entry rather than an unterminated name.
        const auto nul = find_nul(bytes, pos);
        if (!nul) return fail("unterminated block name in Map");
        // After the NUL come two skipped bytes and a four-byte size: "GenParams" at 12 has its NUL
        // at 21, its size at 24 and the next entry at 28.
        const std::size_t end = *nul + 7;
        if (end > map_length) return fail("truncated Map entry");
        map.entries.push_back(
            SorMapEntry{from_latin1(bytes.subspan(pos, *nul - pos)), load_u32_le(bytes.data() + *nul + 3)});
        pos = end;
    }
    return map;
}

std::optional<ByteView> SorBlockTable::find(const std::string& name) const {
    const auto it = blocks_.find(name);
    if (it == blocks_.end()) return std::nullopt;
    return it->second;
}

void SorBlockTable::add(std::string name, ByteView block) {
    // A repeated name keeps its first block.
    blocks_.try_emplace(std::move(name), block);
}

Result<SorBlockTable> locate_sor_blocks(ByteView bytes) {
    if (!is_map_first_sor(bytes)) return fail("file does not expose the expected SOR blocks");
    auto map = parse_sor_map(bytes);
    if (!map) return fail(map.error());

    SorBlockTable table;
    const std::uint64_t file_len = bytes.size();
    std::uint64_t offset = map->map_length;
    for (SorMapEntry& entry : map->entries) {
        // A declared size may run past the file: the end saturates instead of wrapping, and both
        // ends are cut to the file, leaving a short or empty block.
        const std::uint64_t end = offset > UINT64_MAX - entry.size ? UINT64_MAX : offset + entry.size;
        const std::uint64_t from = std::min(offset, file_len);
        const std::uint64_t to = std::min(end, file_len);
        table.add(std::move(entry.name), bytes.subspan(from, to - from));
        offset = end;
    }
    for (const char* required : {"GenParams", "FxdParams", "DataPts"}) {
        if (!table.has(required)) return fail(std::string("missing block ") + required);
    }
    return table;
}

ByteView skip_block_name(ByteView block) {
    const auto nul = find_nul(block, 0);
    if (!nul) return block;
    return block.subspan(*nul + 1);
}

std::optional<CStr> read_cstr(ByteView bytes, std::size_t offset) {
    const auto nul = find_nul(bytes, offset);
    if (!nul) return std::nullopt;
    // The second value is where the next string begins; it may equal the size, and a read from
    // there gives nothing.
    return CStr{from_latin1_trimmed(bytes.subspan(offset, *nul - offset)), *nul + 1};
}

}  // namespace rv
