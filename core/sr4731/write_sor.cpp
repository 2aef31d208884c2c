/*
 * Turns a trace into the bytes of a complete file held in memory. write_sor checks the counts,
 * then works out the sample scale, spacing, clock and zero point once and hands them to the block
 * builders, so that the blocks agree with one another. Most bodies are built before the map,
 * because the map states block sizes; the sample block's size is computed instead and its bytes go
 * straight into the output. The checksum has to come last, since it covers all the bytes in front
 * of it.
 */
#include "core/sr4731/write_sor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "core/checksum/crc16.h"
#include "core/datetime/datetime.h"
#include "core/model/limits.h"
#include "core/model/speed_of_light.h"
#include "core/sr4731/write_data_pts.h"
#include "core/sr4731/write_fields.h"
#include "core/sr4731/write_key_events.h"
#include "core/sr4731/write_metadata.h"
#include "core/text/text.h"

namespace rv {

namespace {

constexpr std::uint16_t REVISION = 200;

// A missing key gives an empty text, so the field is still written and those behind it keep their
// place.
std::string job_entry(const TraceHeader& h, const char* key) {
    const auto it = h.job_info.find(key);
    return it == h.job_info.end() ? std::string() : it->second;
}

// The two words match in any letter case, "651" only exactly. Everything else, an empty text
// included, counts as 652.
std::uint16_t fiber_type_code(const std::string& t) {
    return (equals_ascii_nocase(t, "multi") || equals_ascii_nocase(t, "multimode") || t == "651") ? 651 : 652;
}

// The order of the pushes is the block's layout. The texts vary in length, so a reader can reach a
// later field only by walking over the earlier ones; leaving one out would shift the rest.
Bytes gen_params_body(const TraceHeader& h, const WrittenOffsets& offsets) {
    Bytes b;
    push_ascii(b, "EN");
    push_latin1_cstr(b, h.cable_id);
    push_latin1_cstr(b, h.fiber_id);
    push_u16(b, fiber_type_code(h.fiber_type));
    push_u16(b, round_sat_u16(static_cast<double>(h.wavelength_nm)));
    push_latin1_cstr(b, job_entry(h, "Location A"));
    push_latin1_cstr(b, job_entry(h, "Location B"));
    push_latin1_cstr(b, job_entry(h, "Cable Code"));
    push_ascii(b, "BC");
    push_i32(b, offsets.user_offset);
    push_i32(b, 0);  // the same offset as a distance: instruments use different units for it
    push_latin1_cstr(b, job_entry(h, "Operator"));
    push_latin1_cstr(b, h.other);
    return b;
}

Bytes sup_params_body(const TraceHeader& h) {
    Bytes b;
    // Pointers keep the list from copying the seven strings. Their order is the field order.
    for (const std::string* s : {&h.supplier, &h.otdr_model, &h.otdr_serial, &h.module, &h.module_serial,
                                 &h.software, &h.other}) {
        push_latin1_cstr(b, *s);
    }
    return b;
}

Bytes fxd_params_body(const TraceHeader& h, std::size_t n, std::uint32_t ds, SampleScale s,
                      const WrittenOffsets& offsets) {
    // One index serves both the index field and the range converted to time below, so the two stay
    // consistent.
    const double ior = written_group_index(h);
    Bytes b;
    // The fields add up to 82 bytes for any trace: 66 up to and including "ST", then four words of
    // 4 bytes.
    b.reserve(82);
    push_u32(b, written_time_stamp(h));
    push_ascii(b, "km");
    // Tenths of a nanometre here, whole nanometres in GenParams: 1550 is written as 15500.
    push_u16(b, round_sat_u16(static_cast<double>(h.wavelength_nm) * 10.0));
    push_i32(b, 0);
    push_i32(b, 0);
    push_u16(b, 1);
    // A width that rounds to 0 is written as 1.
    push_i16(b, std::max<std::int16_t>(round_sat_i16(h.pulse_width_ns), 1));
    push_u32(b, ds);
    push_i32(b, round_sat_i32(static_cast<double>(n)));
    // The index in steps of 0.00001, at least 1: 1.4682 becomes 146820.
    push_i32(b, std::max(round_sat_i32(ior * 100000.0), 1));
    // Tenths of a dB without the minus sign: -81.9 becomes 819. Exactly 0.0 is taken as not set
    // and gives 800, which stands for -80.0 dB.
    push_i16(b, h.backscatter_coeff_db == 0.0 ? std::int16_t{800} : round_sat_i16(-10.0 * h.backscatter_coeff_db));
    push_u32(b, h.repetitions.value_or(1));
    // Tenths of a second, so 30 s becomes 300; an absent scan time gives 0.
    push_u16(b, h.scan_time_s ? round_sat_u16(10.0 * *h.scan_time_s) : std::uint16_t{0});
    // The range goes out twice: as one-way travel time in units of 100 ps, then in hundreds of
    // metres, where 2000 m becomes 20.
    push_i32(b, round_sat_i32(ior * h.acquisition_range_m / LIGHT_M_PER_100PS));
    push_i32(b, round_sat_i32(h.acquisition_range_m / 100.0));
    push_i32(b, offsets.front_panel_offset);
    // These two must come from the same SampleScale that append_data_pts_body gets, or the stored
    // samples would decode to other levels.
    push_u16(b, s.offset);
    push_u16(b, s.scale);
    push_u16(b, 0);
    push_u16(b, 100);
    push_u16(b, 55000);
    push_u16(b, 10000);
    push_ascii(b, "ST");
    for (const std::uint16_t w : {0, 65535, 0, 65535}) push_u32(b, w);
    return b;
}

// Name (Latin-1), NUL, body, appended in place.
void append_block(Bytes& out, std::string_view name, std::span<const std::uint8_t> body) {
    // Converted first because the Latin-1 length can be shorter than the UTF-8 one, and the
    // reserve below needs the real length.
    const Bytes latin = to_latin1(name);
    out.reserve(out.size() + latin.size() + 1 + body.size());
    out.insert(out.end(), latin.begin(), latin.end());
    out.push_back(0);
    out.insert(out.end(), body.begin(), body.end());
}

// Sizes are 64-bit so that their sum can be compared with the file limit before anything is
// narrowed to the map's 32-bit fields.
struct MapEntry {
    std::string_view name;
    std::uint64_t size;  // the whole block, name and NUL included
};

}  // namespace

std::uint32_t written_time_stamp(const TraceHeader& h) {
    if (h.timestamp != 0) return h.timestamp;
    const auto d = parse_date(h.date);
    const auto t = parse_time(h.time);
    // Both texts must parse; a date without a readable time gives 0, not midnight.
    if (!d || !t) return 0;
    // 2 January 1970, 01:00:00 gives 3600 + 1 * 86400 = 90000.
    const std::int64_t v =
        t->hour * 3600 + t->minute * 60 + t->second + days_from_civil(d->year, d->month, d->day) * 86400;
    // A date before 1970 is negative here and would wrap to a far future time in the cast.
    return (v >= 0 && v <= 4294967295LL) ? static_cast<std::uint32_t>(v) : 0;
}

Bytes build_sor_block(std::string_view name, std::span<const std::uint8_t> body) {
    Bytes out;
    append_block(out, name, body);
    return out;
}

Result<Bytes> write_sor(const Trace& trace) {
    const TraceHeader& h = trace.header;
    const std::size_t n = trace.samples.size();
    // The readers refuse more samples, and the event count has 16 bits.
    if (n > MAX_DATA_POINTS) return fail(fmt::format("trace has {} samples, above the {} limit", n, MAX_DATA_POINTS));
    if (trace.events.size() > MAX_KEY_EVENTS) {
        return fail(fmt::format("trace has {} events, above the {} limit", trace.events.size(), MAX_KEY_EVENTS));
    }

    // One scale for the whole trace: FxdParams records it and the sample block applies it.
    const SampleScale scale = choose_sample_scale(trace.samples);
    const std::uint32_t ds = data_spacing(h);
    const SampleClock clock(h);
    // The zero point goes where the instrument put it, so that the file read again
    // (here or elsewhere) counts distances from the same sample.
    const WrittenOffsets offsets = written_offsets(trace, clock);

    const Bytes gen = gen_params_body(h, offsets);
    const Bytes sup = sup_params_body(h);
    const Bytes fxd = fxd_params_body(h, n, ds, scale, offsets);
    const Bytes key = build_key_events_body(trace, clock, offsets.zero_time());
    const std::string meta_text = build_metadata_body(h);
    // These bytes stay UTF-8, unlike the texts of the other blocks, which are reduced to Latin-1.
    const Bytes meta(meta_text.begin(), meta_text.end());

    // Must count the same bytes that append_block writes: a 50-byte GenParams body gives 9 + 1 +
    // 50 = 60.
    const auto sized = [](std::string_view name, std::uint64_t body) { return MapEntry{name, name.size() + 1 + body}; };
    // The order must match the appends at the end of the function, because a reader finds a block
    // by adding up the sizes listed before it.
    const std::array<MapEntry, 6> entries = {
        sized("GenParams", gen.size()),  sized("SupParams", sup.size()),
        sized("FxdParams", fxd.size()),  sized("KeyEvents", key.size()),
        sized("DataPts", data_pts_body_size(n)), sized(METADATA_BLOCK_NAME, meta.size()),
    };
    constexpr std::uint64_t CKSUM_BLOCK_SIZE = 8;  // "Cksum", NUL, 2-byte checksum

    // The first 12 bytes are "Map", NUL, revision, size and block count (3 + 1 + 2 + 4 + 2), the
    // second 12 the entry for Cksum (5 + 1 + 2 + 4). Other entries take their name plus 7 bytes:
    // NUL, revision and size.
    std::uint64_t map_size = 12 + 12;
    for (const MapEntry& e : entries) map_size += e.name.size() + 7;
    std::uint64_t total = map_size + CKSUM_BLOCK_SIZE;
    for (const MapEntry& e : entries) total += e.size;
    // Long texts (written up to three times) could make a file too large to open.
    if (total > MAX_TRACE_FILE_BYTES) {
        return fail(fmt::format("the file would be {:.1f} MB, larger than the {} MB parser limit",
                                static_cast<double>(total) / 1'000'000.0,
                                static_cast<double>(MAX_TRACE_FILE_BYTES) / 1'000'000.0));
    }

    Bytes map;
    push_u16(map, REVISION);
    push_u32(map, static_cast<std::uint32_t>(map_size));
    // The count includes Map itself and Cksum: 6 + 2 = 8.
    push_u16(map, static_cast<std::uint16_t>(entries.size() + 2));
    for (const MapEntry& e : entries) {
        push_ascii(map, e.name);
        map.push_back(0);
        push_u16(map, REVISION);
        push_u32(map, static_cast<std::uint32_t>(e.size));  // within the file limit
    }
    push_ascii(map, "Cksum");
    map.push_back(0);
    push_u16(map, REVISION);
    push_u32(map, CKSUM_BLOCK_SIZE);

    Bytes out;
    out.reserve(total);
    append_block(out, "Map", map);
    append_block(out, "GenParams", gen);
    append_block(out, "SupParams", sup);
    append_block(out, "FxdParams", fxd);
    append_block(out, "KeyEvents", key);
    // Written in place so that the samples, usually the largest part, are not held in a second
    // buffer.
    push_ascii(out, "DataPts");
    out.push_back(0);
    append_data_pts_body(out, trace.samples, scale);
    append_block(out, METADATA_BLOCK_NAME, meta);
    push_ascii(out, "Cksum");
    out.push_back(0);
    // The argument is evaluated before push_u16 appends, so the checksum covers everything up to
    // the NUL of "Cksum" but not its own two bytes.
    push_u16(out, crc16_ccitt_false(out));
    return out;
}

}  // namespace rv
