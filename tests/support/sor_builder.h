#pragma once
// Small builders of SOR files in both layouts, for tests and fuzz seeds. They write
// exactly what they are told (no checks), so tests can also build damaged files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv::test {

using ByteVec = std::vector<std::uint8_t>;

void put_u16(ByteVec& out, std::uint16_t v);
void put_u32(ByteVec& out, std::uint32_t v);
void put_i16(ByteVec& out, std::int16_t v);
void put_i32(ByteVec& out, std::int32_t v);
void put_f32(ByteVec& out, float v);
void put_text(ByteVec& out, std::string_view bytes);  // the bytes as they are, no NUL
void put_cstr(ByteVec& out, std::string_view bytes);  // the bytes, then a NUL
ByteVec concat(std::initializer_list<ByteVec> parts);

// ---- Map-first layout

struct SorBlock {
    std::string name;  // written as given, then a NUL
    ByteVec body;      // what follows the name's NUL
};

// The Map (revision 200, an entry per block with its true size) followed by the blocks.
ByteVec map_first_file(const std::vector<SorBlock>& blocks);

// The Map block alone for the given (name, size) entries, with its true length.
ByteVec map_block(const std::vector<std::pair<std::string, std::uint32_t>>& entries);

struct GenParamsSpec {
    std::string cable_id = "C1";
    std::string fiber_id = "F1";
    std::uint16_t fiber_type = 652;
    std::uint16_t wavelength = 1550;
    std::string location_a = "A";
    std::string location_b = "B";
    std::string cable_code = "CC";
    std::int32_t user_offset = 0;  // 100 ps
    std::string operator_name = "op";
    std::string comment = "note";
};
ByteVec gen_params_body(const GenParamsSpec& spec);

// The strings, each followed by a NUL.
ByteVec sup_params_body(const std::vector<std::string>& pieces);

struct FxdParamsSpec {
    std::uint32_t timestamp = 1700000000;
    std::uint16_t wavelength = 15500;  // tenths of a nanometre
    std::int32_t acquisition_offset = 0;  // 100 ps
    std::uint16_t pulse_widths = 1;    // R; every per-pulse array gets R entries
    std::int16_t pulse_width = 30;
    std::uint32_t data_spacing = 313433;
    std::uint32_t points = 0;
    std::uint32_t group_index = 146820;
    std::int16_t backscatter = 815;
    std::uint32_t averages = 100;
    std::uint16_t averaging_time = 150;
    std::int32_t front_panel_offset = 0;  // 100 ps
    std::uint16_t noise_floor_level = 0;
    std::uint16_t noise_floor_scale = 1000;
};
// The standard body (82 bytes for one pulse width).
ByteVec fxd_params_body(const FxdParamsSpec& spec);

// Count, one scale factor, count again, the scale, the codes.
ByteVec data_pts_body(const std::vector<std::uint16_t>& codes, std::uint16_t scale = 1000);

struct KeyEventSpec {
    std::uint16_t number = 0;
    std::uint32_t time = 0;  // 100 ps units
    std::int16_t slope = 32767;
    std::int16_t loss = 0;
    std::int32_t reflectance = -80000;
    std::string code = "0F9999";  // six characters
    std::string comment = "";
    bool terminate_comment = true;  // false leaves out the comment's NUL
};
// Count, the events and a zeroed 22-byte tail (left out when `with_tail` is false).
ByteVec key_events_body(const std::vector<KeyEventSpec>& events, bool with_tail = true,
                        std::optional<std::uint16_t> count = std::nullopt);

// A complete instrument-like file: GenParams, SupParams, FxdParams (its point count set
// to the codes'), KeyEvents when `events` is given, DataPts, and RoreVIVI when `meta`
// is given, in that order.
struct MapFirstSpec {
    GenParamsSpec gen;
    std::vector<std::string> sup = {"Acme", "OT-1", "SN1", "MOD", "MSN", "1.0", "other"};
    FxdParamsSpec fxd;
    std::vector<std::uint16_t> codes = std::vector<std::uint16_t>(200, 60000);
    std::uint16_t scale = 1000;
    std::optional<std::vector<KeyEventSpec>> events;
    std::optional<std::string> meta;
};
std::vector<SorBlock> map_first_blocks(const MapFirstSpec& spec);
ByteVec map_first_file(const MapFirstSpec& spec);

// A Map-first file as it would be without the block named `name`: its Map entry and
// its bytes taken out, everything else (bytes after the last block included) kept.
// The file unchanged when its Map does not parse or does not name the block.
ByteVec without_block(const ByteVec& file, std::string_view name);

// ---- Block-sequence layout

// One parameter entry: name, NUL, type, count, then `value` as given.
ByteVec param(std::string_view name, std::uint16_t type, std::uint32_t count, const ByteVec& value);
ByteVec param_text(std::string_view name, std::string_view text);  // type 5
ByteVec param_i32(std::string_view name, std::int32_t v);          // type 3, count 1
ByteVec param_f32(std::string_view name, float v);                 // type 4, count 1
ByteVec param_i32_list(std::string_view name, const std::vector<std::int32_t>& v);  // type 3
ByteVec param_f32_list(std::string_view name, const std::vector<float>& v);        // type 4

// Name, NUL, u32 body length, body.
ByteVec seq_block(std::string_view name, const ByteVec& body);

}  // namespace rv::test
