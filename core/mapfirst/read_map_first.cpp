/*
 * Decodes a SOR file that starts with a Map into a Trace. The header is filled in layers, from the
 * general, supplier, fixed-parameter and data blocks and last from the JSON metadata, and a later
 * layer may replace what an earlier one gave. The order matters: the samples need the noise floor
 * and spacing read before them, and events are placed only once the metadata has settled spacing
 * and refractive index. The zero point gathers its two offsets from different blocks on the way.
 * The public functions run this decoding and then attach the path and the file's bytes.
 */
#include "core/mapfirst/read_map_first.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/mapfirst/key_events.h"
#include "core/mapfirst/map.h"
#include "core/measure/measure.h"
#include "core/model/speed_of_light.h"
#include "core/sr4731/checksum.h"

namespace rv {

namespace {

// Where the instrument put the fibre's start, in 100 ps units of flight time after
// the first sample: the user's offset (a launch fibre, say) and the front panel's.
std::int64_t zero_time(const ZeroPoint& zero) { return std::int64_t{zero.user_offset} + zero.front_panel_offset; }

// 8000 and above are tenths of a nanometre; smaller values are nanometres.
std::int32_t wavelength_from(std::uint16_t raw) { return raw >= 8000 ? raw / 10 : raw; }

// Walks the body with a moving offset, because the strings have no fixed length and every later
// field shifts with them.
void read_gen_params(ByteView body, TraceHeader& h, ZeroPoint& zero) {
    // Eight bytes are what the fixed-place wavelength read at offsets 6 and 7 needs.
    if (body.size() < 8) return;
    const auto cable = read_cstr(body, 2);
    if (cable) h.cable_id = cable->text;
    const auto fiber = cable ? read_cstr(body, cable->next) : std::nullopt;
    if (fiber) h.fiber_id = fiber->text;
    // `next` is at most the body's size, so the subtraction cannot wrap. The fibre type and
    // wavelength need 4 bytes; identifiers already read are kept when these are missing.
    if (!cable || !fiber || body.size() - fiber->next < 4) {
        // Files whose strings do not line up still carry the wavelength at a fixed place.
        h.wavelength_nm = wavelength_from(load_u16_le(body.data() + 6));
        return;
    }
    std::size_t at = fiber->next;
    // Any code but 651 counts as single mode, 0 included.
    h.fiber_type = load_u16_le(body.data() + at) == 651 ? "multi" : "single";
    h.wavelength_nm = wavelength_from(load_u16_le(body.data() + at + 2));
    at += 4;
    // Returns none for a missing string and an empty one for a lone NUL. Once a string lacks its
    // NUL, no later one can be found either, and `at` stays inside the body.
    auto next_string = [&]() -> std::optional<std::string> {
        auto s = read_cstr(body, at);
        if (!s) return std::nullopt;
        at = s->next;
        return std::move(s->text);
    };
    next_string();  // originating location
    next_string();  // terminating location
    // The code only fills in for an empty cable identifier.
    if (auto code = next_string(); code && !code->empty() && h.cable_id.empty()) h.cable_id = *code;
    if (body.size() - at >= 2) at += 2;  // current data flag
    if (body.size() - at >= 8) {
        zero.user_offset = load_i32_le(body.data() + at);
        at += 8;  // and the same offset as a distance, which the time already gives
    }
    if (auto op = next_string(); op && !op->empty()) h.job_info["Operator"] = *op;
    if (auto comment = next_string(); comment && !comment->empty() && h.other.empty()) h.other = *comment;
}

// Splits the body at its NULs. Text after the last NUL is a piece too, but a body that ends in a
// NUL adds no empty one: "A", NUL, "B", NUL gives two pieces.
void read_sup_params(ByteView body, TraceHeader& h) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < body.size()) {
        const auto nul = find_nul(body, at);
        const std::size_t end = nul.value_or(body.size());
        pieces.push_back(from_latin1_trimmed(body.subspan(at, end - at)));
        if (!nul) break;
        at = end + 1;
    }
    const std::size_t s = pieces.size();
    // The number of pieces decides the layout. With seven or more the fifth is the module's serial
    // number; with fewer there is none and the fifth is the software. Pieces beyond the seventh
    // are dropped.
    if (s >= 7) {
        std::string* fields[] = {&h.supplier, &h.otdr_model, &h.otdr_serial, &h.module,
                                 &h.module_serial, &h.software, &h.other};
        for (std::size_t i = 0; i < 7; ++i) *fields[i] = std::move(pieces[i]);
    } else {
        std::string* fields[] = {&h.supplier, &h.otdr_model, &h.otdr_serial, &h.module, &h.software, &h.other};
        // At most six pieces get here, so the index stays inside the array; fields without a piece
        // keep their value.
        for (std::size_t i = 0; i < s; ++i) *fields[i] = std::move(pieces[i]);
    }
}

void read_fxd_params(ByteView body, TraceHeader& h, ZeroPoint& zero) {
    // The fixed part ends with the pulse width count at offset 16.
    if (body.size() < 18) return;
    const std::uint8_t* b = body.data();
    const std::size_t size = body.size();
    h.timestamp = load_u32_le(b);
    // A stored 0 keeps the wavelength from the general block.
    if (const std::int32_t wl = wavelength_from(load_u16_le(b + 6)); wl != 0) h.wavelength_nm = wl;
    const std::uint16_t r = load_u16_le(b + 16);
    // A count of 0 is read as one pulse width, and the cap of 64 bounds the offsets computed from
    // it.
    const std::size_t rr = r == 0 ? 1 : std::min<std::size_t>(r, 64);

    std::uint32_t ds = 0;
    std::uint32_t points = 0;
    // Each pulse width takes 10 bytes, spread over three arrays of 2, 4 and 4 bytes per entry. For
    // two of them the widths start at 18, the spacings at 22, the point counts at 30 and the
    // remaining fields at 38. Only the first entry of each array is used.
    if (size >= 18 + 10 * rr) {
        h.pulse_width_ns = load_i16_le(b + 18);
        ds = load_u32_le(b + 18 + 2 * rr);
        points = load_u32_le(b + 18 + 6 * rr);
        const std::size_t p = 18 + 10 * rr;
        // Each trailing field has its own length test, so a short block still gives those it
        // holds. A stored 146800 becomes an index of 1.468; 0 keeps the earlier value.
        if (p + 4 <= size) {
            if (const std::uint32_t gi = load_u32_le(b + p); gi > 0) h.index_of_refraction = gi / 100000.0;
        }
        if (p + 6 <= size) {
            if (const std::int16_t bc = load_i16_le(b + p + 4); bc != 0) h.backscatter_coeff_db = bc * -0.1;
        }
        if (p + 10 <= size) {
            const std::uint32_t avg = load_u32_le(b + p + 6);
            // A stored 0 means not given, which is kept apart from a real count.
            h.repetitions = avg != 0 ? std::optional<std::uint32_t>(avg) : std::nullopt;
        }
        if (p + 12 <= size) {
            const std::uint16_t t = load_u16_le(b + p + 10);
            h.scan_time_s = t != 0 ? std::optional<double>(t / 10.0) : std::nullopt;
        }
        if (p + 24 <= size) zero.front_panel_offset = load_i32_le(b + p + 20);
        if (p + 26 <= size) h.noise_floor_level = load_u16_le(b + p + 24);
        if (p + 28 <= size) {
            // Values outside 1 to 32767 become 0.
            const std::uint16_t nfs = load_u16_le(b + p + 26);
            h.noise_floor_scale = (nfs >= 1 && nfs <= 32767) ? nfs : 0;
        }
    } else if (size >= 34) {
        // Reached only when the count claims more pulse widths than the block holds, as two
        // already need 38 bytes. The offsets are then those of a single pulse width.
        h.pulse_width_ns = load_u16_le(b + 18);
        ds = load_u32_le(b + 20);
        points = load_u32_le(b + 24);
        if (const double gi = load_u32_le(b + 28) / 100000.0; gi > 0.0) h.index_of_refraction = gi;
        if (const std::int16_t bc = load_i16_le(b + 32); bc != 0) h.backscatter_coeff_db = bc * -0.1;
    } else {
        return;
    }
    h.number_of_data_pts = points;
    const double ior = h.index_of_refraction;
    // A spacing of 50000 with an index of 1.468 gives about 0.102 m. An index that is not positive
    // gives 0 instead of a division by zero.
    h.sample_spacing_m = ior > 0.0 ? ds * 1e-8 * LIGHT_M_PER_NS / ior * 1000.0 : 0.0;
    h.acquisition_range_m = h.sample_spacing_m * points;
}

Result<std::vector<double>> read_data_pts(ByteView body, TraceHeader& h) {
    if (body.size() < 12) return fail("DataPts header is truncated");
    const std::uint8_t* b = body.data();
    const std::uint32_t n = load_u32_le(b);
    const std::uint16_t scale_factors = load_u16_le(b + 4);
    const std::uint32_t n2 = load_u32_le(b + 6);
    // The count is stored twice, and a disagreement rejects the file.
    if (n2 != n) return fail(fmt::format("DataPts count mismatch: {} vs {}", n, n2));
    h.number_of_traces = scale_factors;
    h.scaling_factor = load_u16_le(b + 10);
    // Tested before the levels are allocated, so a false count cannot ask for huge memory.
    if (n > MAX_DATA_POINTS) return fail(fmt::format("DataPts claims {} samples, above the {} limit", n, MAX_DATA_POINTS));
    // Halving the bytes avoids multiplying the count; extra bytes after the samples are accepted.
    if ((body.size() - 12) / 2 < n) return fail("DataPts length does not match its count");
    // This count has been checked against the bytes, so it replaces the one from the fixed
    // parameters.
    h.number_of_data_pts = n;
    h.acquisition_range_m = n * h.sample_spacing_m;

    const std::uint8_t* raw = b + 12;
    const double divisor = h.scaling_factor != 0 ? h.scaling_factor : 1000.0;
    std::uint32_t offset = h.noise_floor_level;
    // Without a stored noise floor the largest raw value serves as zero level, so no level comes
    // out negative.
    if (offset == 0) {
        std::uint16_t top = 0;
        for (std::uint32_t i = 0; i < n; ++i) top = std::max(top, load_u16_le(raw + 2 * i));
        offset = top;
    }
    std::vector<double> levels(n);
    const double off = offset;
    // Raw values grow as the signal falls, hence the subtraction. With an offset of 50000 and a
    // divisor of 1000, a raw 20000 becomes 30 dB. With a stored noise floor, raw values above it
    // give negative levels.
    for (std::uint32_t i = 0; i < n; ++i) levels[i] = (off - load_u16_le(raw + 2 * i)) / divisor;
    return levels;
}

std::optional<double> json_number(const nlohmann::json& obj, const char* key) {
    const auto it = obj.find(key);
    // Asking for a number from another type would throw, so a member of the wrong type counts as
    // absent.
    if (it == obj.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}
// An integer written without fraction or exponent and not negative.
std::optional<std::uint64_t> json_integer(const nlohmann::json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_unsigned()) return std::nullopt;
    return it->get<std::uint64_t>();
}
// The pointer leads into the JSON object and holds only while that lives unchanged; the callers
// copy the text at once.
const std::string* json_text(const nlohmann::json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

// Applies the members of our metadata block; true when it gave the attenuation.
bool apply_metadata(ByteView body, TraceHeader& h) {
    // The last argument turns exceptions off: malformed text gives a discarded value, and the
    // header stays as the other blocks left it.
    const nlohmann::json doc = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    bool attenuation_given = false;
    if (auto v = json_number(doc, "attenuation_db_km")) {
        h.attenuation_db_km = *v;
        attenuation_given = true;
    }
    const std::pair<const char*, double*> positive[] = {{"sample_spacing_m", &h.sample_spacing_m},
                                                        {"index_of_refraction", &h.index_of_refraction},
                                                        {"acquisition_range_m", &h.acquisition_range_m},
                                                        {"pulse_width_ns", &h.pulse_width_ns}};
    // Zero and negative values are passed over, so the values from the binary blocks stand.
    for (const auto& [key, field] : positive) {
        if (auto v = json_number(doc, key); v && *v > 0.0) *field = *v;
    }
    if (auto v = json_number(doc, "backscatter_coeff_db")) h.backscatter_coeff_db = *v;
    const std::pair<const char*, std::string*> texts[] = {{"date", &h.date},
                                                          {"time", &h.time},
                                                          {"fiber_type", &h.fiber_type},
                                                          {"connector_begin", &h.connector_begin},
                                                          {"connector_end", &h.connector_end}};
    for (const auto& [key, field] : texts) {
        if (const std::string* s = json_text(doc, key)) *field = *s;
    }
    if (auto v = json_number(doc, "tune_db")) h.tune_db = *v;
    if (auto v = json_integer(doc, "repetitions")) h.repetitions = static_cast<std::uint32_t>(*v);
    if (auto v = json_number(doc, "orl_db")) h.orl_db = *v;
    if (auto v = json_number(doc, "scan_time_s")) h.scan_time_s = *v;
    // The block writes null for an absent optional value. FxdParams cannot say
    // "absent" for the number of averages (it holds 1 then), so without this a
    // trace saved without repetitions would come back with 1.
    const std::pair<const char*, void (*)(TraceHeader&)> optionals[] = {
        {"tune_db", [](TraceHeader& x) { x.tune_db.reset(); }},
        {"repetitions", [](TraceHeader& x) { x.repetitions.reset(); }},
        {"orl_db", [](TraceHeader& x) { x.orl_db.reset(); }},
        {"scan_time_s", [](TraceHeader& x) { x.scan_time_s.reset(); }}};
    // A missing member, unlike a null, leaves the value read earlier.
    for (const auto& [key, clear] : optionals) {
        if (const auto it = doc.find(key); it != doc.end() && it->is_null()) clear(h);
    }
    if (const auto it = doc.find("ghost"); it != doc.end() && it->is_boolean()) h.ghost = it->get<bool>();
    if (auto v = json_integer(doc, "number_of_traces")) h.number_of_traces = static_cast<std::uint32_t>(*v);
    const std::pair<const char*, std::string*> more_texts[] = {
        {"source_vendor", &h.source_vendor}, {"module_serial", &h.module_serial}, {"other", &h.other}};
    for (const auto& [key, field] : more_texts) {
        if (const std::string* s = json_text(doc, key)) *field = *s;
    }
    if (const auto it = doc.find("job_info"); it != doc.end() && it->is_object()) {
        // The list is replaced as a whole: an operator read from the general block survives only
        // if the metadata names it too.
        h.job_info.clear();
        for (const auto& [key, value] : it->items()) {
            if (value.is_string()) h.job_info[key] = value.get<std::string>();
        }
    }
    return attenuation_given;
}

// Everything but the file bytes, which the two entry points attach.
Result<Trace> decode(ByteView bytes) {
    // Success guarantees the three required blocks, which is why their lookups below are
    // dereferenced untested.
    auto table = locate_sor_blocks(bytes);
    if (!table) return fail(table.error());

    TraceHeader h;
    h.source_vendor = "Yokogawa";
    ZeroPoint zero;
    read_gen_params(skip_block_name(*table->find("GenParams")), h, zero);
    // A file without SupParams reads as one whose SupParams is empty.
    if (auto sup = table->find("SupParams")) read_sup_params(skip_block_name(*sup), h);
    read_fxd_params(skip_block_name(*table->find("FxdParams")), h, zero);
    auto levels = read_data_pts(skip_block_name(*table->find("DataPts")), h);
    if (!levels) return fail(levels.error());

    const auto meta = table->find("RoreVIVI");
    // Stays false without the block, with unreadable JSON or without a numeric attenuation; the
    // value is then estimated below.
    const bool attenuation_given = meta && apply_metadata(skip_block_name(*meta), h);

    std::vector<TraceEvent> events;
    if (auto ke = table->find("KeyEvents")) {
        const ByteView body = skip_block_name(*ke);
        if (body.size() >= 2) {
            // The block's presence alone marks the file as our own, even when its JSON could not
            // be read.
            events = read_key_events(body, levels->size(), h.sample_spacing_m, h.index_of_refraction,
                                     meta.has_value(), zero_time(zero));
        }
    }
    // Covers a missing block, one too short for its count and one that lists no events.
    if (events.empty()) {
        const std::uint64_t begin =
            time_to_index(zero_time(zero), levels->size(), h.sample_spacing_m, h.index_of_refraction);
        events = default_events(*levels, begin, h);
    }
    // Placed as the events are, with the final spacing and index: an event at the
    // zero time lies on the zero point.
    zero.index = sample_at_flight_time(zero_time(zero), h.sample_spacing_m, h.index_of_refraction);
    // Runs after the events are settled because the estimate takes them as input, along with the
    // final header.
    if (!attenuation_given) h.attenuation_db_km = estimate_attenuation(*levels, h, events);

    // The header, levels and events are moved from here on, so nothing below may read them.
    Trace trace(std::move(h), Samples(std::move(*levels)), std::move(events));
    trace.zero = zero;
    trace.format = "sor";
    // A checksum that does not match is recorded and does not stop the reading.
    trace.checksum_verified = matching_checksum_variant(*table, bytes).has_value();
    return trace;
}

}  // namespace

Result<Trace> read_map_first_sor(ByteView bytes, const std::string& path) {
    // Copies the bytes, so the trace does not depend on the caller's buffer.
    return read_map_first_sor(std::make_shared<const Bytes>(bytes.begin(), bytes.end()), path);
}

// `bytes` must not be null. It is handed to the trace only after decoding, which works on a view
// into it; a failed decoding passes its message on without attaching anything.
Result<Trace> read_map_first_sor(std::shared_ptr<const Bytes> bytes, const std::string& path) {
    auto trace = decode(ByteView(*bytes));
    if (!trace) return trace;
    trace->path = path;
    trace->file_bytes = std::move(bytes);
    return trace;
}

}  // namespace rv
