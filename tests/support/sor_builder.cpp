/*
 * Builds SOR test files as byte vectors in two layouts, by appending fields low byte first. For
 * the Map-first layout, the body functions turn a spec into the bytes after a block's name,
 * map_first_blocks puts these in file order, and map_first_file writes a Map sized from them and
 * then the blocks. For the block-sequence layout, the param functions make entries that a caller
 * joins into a body for seq_block. No state is shared, and the order of the put calls alone fixes
 * the format. without_block works the other way, parsing a finished file to cut one block out.
 */
#include "tests/support/sor_builder.h"

#include "core/mapfirst/map.h"

#include <algorithm>
#include <bit>

namespace rv::test {

// Shifts rather than a memory copy fix the byte order whatever the host's: 0x1234 is appended as
// 34 12.
void put_u16(ByteVec& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_u32(ByteVec& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
void put_i16(ByteVec& out, std::int16_t v) { put_u16(out, static_cast<std::uint16_t>(v)); }
void put_i32(ByteVec& out, std::int32_t v) { put_u32(out, static_cast<std::uint32_t>(v)); }
// The float's bit pattern is written, not its rounded value: 1.0f is 0x3F800000 and goes out as 00
// 00 80 3F.
void put_f32(ByteVec& out, float v) { put_u32(out, std::bit_cast<std::uint32_t>(v)); }
void put_text(ByteVec& out, std::string_view bytes) {
    // Byte by byte: g++ 12 at -O3 warns falsely about a range insert into an empty vector.
    for (const char c : bytes) out.push_back(static_cast<std::uint8_t>(c));
}
void put_cstr(ByteVec& out, std::string_view bytes) {
    put_text(out, bytes);
    out.push_back(0);
}
ByteVec concat(std::initializer_list<ByteVec> parts) {
    ByteVec out;
    for (const ByteVec& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

ByteVec map_block(const std::vector<std::pair<std::string, std::uint32_t>>& entries) {
    // The Map's own fixed part: "Map" and its NUL (4), revision (2), length (4) and block count
    // (2). Each entry adds its name plus 7 for the NUL, revision and size, so a single "DataPts"
    // entry gives 12 + 14 = 26.
    std::uint32_t length = 12;
    for (const auto& [name, size] : entries) length += static_cast<std::uint32_t>(name.size() + 7);
    ByteVec out;
    put_cstr(out, "Map");
    put_u16(out, 200);
    put_u32(out, length);
    // The count includes the Map itself, which has no entry of its own.
    put_u16(out, static_cast<std::uint16_t>(entries.size() + 1));
    for (const auto& [name, size] : entries) {
        put_cstr(out, name);
        put_u16(out, 200);
        put_u32(out, size);
    }
    return out;
}

ByteVec map_first_file(const std::vector<SorBlock>& blocks) {
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    // An entry's size covers the repeated name and its NUL as well as the body: "DataPts" with a
    // 20-byte body is listed as 28. without_block steps from block to block by these sizes.
    for (const SorBlock& b : blocks) entries.emplace_back(b.name, static_cast<std::uint32_t>(b.name.size() + 1 + b.body.size()));
    ByteVec out = map_block(entries);
    for (const SorBlock& b : blocks) {
        put_cstr(out, b.name);
        out.insert(out.end(), b.body.begin(), b.body.end());
    }
    return out;
}

ByteVec gen_params_body(const GenParamsSpec& s) {
    ByteVec out;
    put_text(out, "EN");
    put_cstr(out, s.cable_id);
    put_cstr(out, s.fiber_id);
    put_u16(out, s.fiber_type);
    put_u16(out, s.wavelength);
    put_cstr(out, s.location_a);
    put_cstr(out, s.location_b);
    put_cstr(out, s.cable_code);
    put_text(out, "BC");
    put_i32(out, s.user_offset);
    put_i32(out, 0);
    put_cstr(out, s.operator_name);
    put_cstr(out, s.comment);
    return out;
}

ByteVec sup_params_body(const std::vector<std::string>& pieces) {
    ByteVec out;
    // An empty piece still leaves its NUL, so the strings after it keep their positions.
    for (const std::string& p : pieces) put_cstr(out, p);
    return out;
}

ByteVec fxd_params_body(const FxdParamsSpec& s) {
    ByteVec out;
    put_u32(out, s.timestamp);
    put_text(out, "km");
    put_u16(out, s.wavelength);
    put_i32(out, s.acquisition_offset);
    put_i32(out, 0);
    put_u16(out, s.pulse_widths);
    // A pulse width count of 0 is written as 0, yet each array still gets one entry, so the body
    // keeps the 82 bytes it has for one pulse width. Each further one adds 10 bytes.
    const std::uint16_t r = s.pulse_widths == 0 ? 1 : s.pulse_widths;
    for (std::uint16_t i = 0; i < r; ++i) put_i16(out, s.pulse_width);
    for (std::uint16_t i = 0; i < r; ++i) put_u32(out, s.data_spacing);
    for (std::uint16_t i = 0; i < r; ++i) put_u32(out, s.points);
    put_u32(out, s.group_index);
    put_i16(out, s.backscatter);
    put_u32(out, s.averages);
    put_u16(out, s.averaging_time);
    put_i32(out, 0);  // acquisition range
    put_i32(out, 0);  // range distance
    put_i32(out, s.front_panel_offset);
    put_u16(out, s.noise_floor_level);
    put_u16(out, s.noise_floor_scale);
    put_u16(out, 0);      // power offset first point
    put_u16(out, 100);    // loss threshold
    put_u16(out, 55000);  // reflectance threshold
    put_u16(out, 10000);  // end-of-fibre threshold
    put_text(out, "ST");
    for (std::uint32_t w : {0u, 65535u, 0u, 65535u}) put_u32(out, w);
    return out;
}

ByteVec data_pts_body(const std::vector<std::uint16_t>& codes, std::uint16_t scale) {
    ByteVec out;
    out.reserve(12 + 2 * codes.size());
    put_u32(out, static_cast<std::uint32_t>(codes.size()));
    put_u16(out, 1);
    put_u32(out, static_cast<std::uint32_t>(codes.size()));
    put_u16(out, scale);
    for (std::uint16_t c : codes) put_u16(out, c);
    return out;
}

// A given count replaces the true number of events in the count field only; all the events are
// still written. Each takes 42 bytes before its comment.
ByteVec key_events_body(const std::vector<KeyEventSpec>& events, bool with_tail, std::optional<std::uint16_t> count) {
    ByteVec out;
    put_u16(out, count.value_or(static_cast<std::uint16_t>(events.size())));
    for (const KeyEventSpec& e : events) {
        put_u16(out, e.number);
        put_u32(out, e.time);
        put_i16(out, e.slope);
        put_i16(out, e.loss);
        put_i32(out, e.reflectance);
        // Pads with spaces or cuts to exactly six bytes, because the field has no terminator: "0F"
        // becomes "0F" and four spaces.
        put_text(out, (e.code + "      ").substr(0, 6));
        put_text(out, "LS");
        for (int i = 0; i < 5; ++i) put_u32(out, e.time);
        if (e.terminate_comment) put_cstr(out, e.comment);
        else put_text(out, e.comment);
    }
    if (with_tail) out.insert(out.end(), 22, 0);
    return out;
}

std::vector<SorBlock> map_first_blocks(const MapFirstSpec& spec) {
    FxdParamsSpec fxd = spec.fxd;
    // The spec's own point count is overwritten in a copy, so FxdParams and DataPts agree on the
    // number of codes.
    fxd.points = static_cast<std::uint32_t>(spec.codes.size());
    std::vector<SorBlock> blocks{{"GenParams", gen_params_body(spec.gen)},
                                 {"SupParams", sup_params_body(spec.sup)},
                                 {"FxdParams", fxd_params_body(fxd)}};
    if (spec.events) blocks.push_back({"KeyEvents", key_events_body(*spec.events)});
    blocks.push_back({"DataPts", data_pts_body(spec.codes, spec.scale)});
    if (spec.meta) {
        ByteVec body;
        put_text(body, *spec.meta);
        blocks.push_back({"RoreVIVI", body});
    }
    return blocks;
}

ByteVec map_first_file(const MapFirstSpec& spec) { return map_first_file(map_first_blocks(spec)); }

// Relies on the blocks lying directly after the Map in the order of its entries, since positions
// come from adding up sizes. Only the first block of the name is dropped; a later duplicate stays.
ByteVec without_block(const ByteVec& file, std::string_view name) {
    const auto map = parse_sor_map(ByteView(file));
    if (!map) return file;
    std::vector<std::pair<std::string, std::uint32_t>> kept;
    ByteVec blocks;
    std::size_t at = map->map_length;
    bool found = false;
    for (const SorMapEntry& e : map->entries) {
        // A size reaching past the end of the file is cut there, while the kept entry still states
        // the full size, so a truncated file stays truncated.
        const std::size_t end = std::min<std::size_t>(at + e.size, file.size());
        if (e.name == name && !found) {
            found = true;
        } else {
            kept.emplace_back(e.name, e.size);
            blocks.insert(blocks.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                          file.begin() + static_cast<std::ptrdiff_t>(end));
        }
        at = end;
    }
    if (!found) return file;
    blocks.insert(blocks.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    // The Map is written anew because its length and block count change with the dropped entry.
    return concat({map_block(kept), blocks});
}

ByteVec param(std::string_view name, std::uint16_t type, std::uint32_t count, const ByteVec& value) {
    ByteVec out;
    put_cstr(out, name);
    put_u16(out, type);
    put_u32(out, count);
    out.insert(out.end(), value.begin(), value.end());
    return out;
}
ByteVec param_text(std::string_view name, std::string_view text) {
    ByteVec v;
    put_cstr(v, text);
    // The count for text is in bytes and includes the NUL, so "abc" gives 4.
    return param(name, 5, static_cast<std::uint32_t>(text.size() + 1), v);
}
ByteVec param_i32(std::string_view name, std::int32_t x) {
    ByteVec v;
    put_i32(v, x);
    return param(name, 3, 1, v);
}
ByteVec param_f32(std::string_view name, float x) {
    ByteVec v;
    put_f32(v, x);
    return param(name, 4, 1, v);
}
ByteVec param_i32_list(std::string_view name, const std::vector<std::int32_t>& xs) {
    ByteVec v;
    for (std::int32_t x : xs) put_i32(v, x);
    // The count is in values, not bytes: three numbers give a count of 3 and 12 bytes of value.
    return param(name, 3, static_cast<std::uint32_t>(xs.size()), v);
}
ByteVec param_f32_list(std::string_view name, const std::vector<float>& xs) {
    ByteVec v;
    for (float x : xs) put_f32(v, x);
    return param(name, 4, static_cast<std::uint32_t>(xs.size()), v);
}

ByteVec seq_block(std::string_view name, const ByteVec& body) {
    ByteVec out;
    put_cstr(out, name);
    // Unlike a Map entry's size, this length leaves out the name and its NUL.
    put_u32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace rv::test
