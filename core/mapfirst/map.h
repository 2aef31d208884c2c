#pragma once
// The Map block of a Map-first SOR file and the location of the blocks it lists.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/formats/bytes.h"
#include "core/result.h"

namespace rv {

// One Map entry: the block name (Latin-1 decoded, not trimmed) and its size in bytes,
// the block's own name included.
struct SorMapEntry {
    std::string name;
    std::uint32_t size = 0;

    friend bool operator==(const SorMapEntry&, const SorMapEntry&) = default;
};

struct SorMap {
    std::vector<SorMapEntry> entries;  // in Map order
    std::uint32_t map_length = 0;      // bytes of the whole Map block
};

// True when the bytes begin with "Map" and a NUL.
bool has_map_signature(ByteView bytes);

// True when the bytes are at least 24 long, begin with "Map" and NUL, and name
// DataPts, FxdParams and GenParams within their first 256 bytes.
bool is_map_first_sor(ByteView bytes);

// True when the bytes begin as a version 1 file's Map does: a little-endian 16-bit
// revision of 100 to 199 at offset 0, and "GenParams" with its NUL within the
// first 64 bytes. Those files are not read.
bool is_version1_sor(ByteView bytes);

// The Map's entries and length, or "not a Map-first SOR file", "bad Map length",
// "unterminated block name in Map", "truncated Map entry".
Result<SorMap> parse_sor_map(ByteView bytes);

// The located blocks of one file, by name; the first of several same-named entries
// wins. Views into the bytes given to locate_sor_blocks, which must outlive it.
class SorBlockTable {
public:
    bool has(const std::string& name) const { return find(name).has_value(); }
    // The whole block (its name included), possibly cut short by the end of the file.
    std::optional<ByteView> find(const std::string& name) const;
    void add(std::string name, ByteView block);  // ignored when the name is present

private:
    std::map<std::string, ByteView> blocks_;
};

// Detection, Map, block extents and the three required blocks. Fails with
// "file does not expose the expected SOR blocks", a parse_sor_map message, or
// "missing block {}" for GenParams, FxdParams or DataPts (tested in that order).
Result<SorBlockTable> locate_sor_blocks(ByteView bytes);

// The bytes after the block's first NUL; the whole block when it has none.
ByteView skip_block_name(ByteView block);

struct CStr {
    std::string text;  // Latin-1 decoded and trimmed
    std::size_t next;  // offset just past the NUL
};

// The NUL-terminated string at `offset`; nothing when offset >= size or no NUL follows.
std::optional<CStr> read_cstr(ByteView bytes, std::size_t offset);

}  // namespace rv
