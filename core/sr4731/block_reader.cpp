/*
 * Turns the bytes of a SOR file into a trace. Data that carries the map signature goes to the
 * map-first reader; the rest is walked here as a chain of named, length-prefixed blocks. Header
 * blocks write into one shared header in file order, so a later block overrides an earlier one,
 * and samples are scaled as their block is met. Events wait until the walk is over because their
 * positions depend on the header's sample spacing. Within a block the last entry of a repeated key
 * counts.
 */
#include "core/sr4731/block_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/mapfirst/map.h"
#include "core/mapfirst/read_map_first.h"
#include "core/sr4731/param_list.h"

namespace rv {

namespace {

// The pointer aims into the map and is good only while the map lives. Null means the key is
// absent, which the callers take as "keep what the field holds".
const ParamValue* lookup(const ParamMap& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

void set_text(const ParamMap& m, const char* key, std::string& field) {
    if (const ParamValue* v = lookup(m, key)) field = v->to_text();
}
// A value that gives no number is treated like an absent key, so the field keeps its default or
// what an earlier block put there.
template <class T>
void set_number(const ParamMap& m, const char* key, T& field) {
    if (const ParamValue* v = lookup(m, key)) {
        if (auto f = v->as_float()) field = *f;
    }
}
std::optional<std::int64_t> integer(const ParamMap& m, const char* key) {
    const ParamValue* v = lookup(m, key);
    return v ? v->as_int() : std::nullopt;
}
// A negative value counts as absent. Without this, -1 passed through low32 would become 4294967295
// in an unsigned field.
std::optional<std::int64_t> non_negative(const ParamMap& m, const char* key) {
    auto v = integer(m, key);
    if (v && *v < 0) return std::nullopt;
    return v;
}
// Keeps the value modulo 2^32: 4294967297 becomes 1.
std::uint32_t low32(std::int64_t v) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)); }

// A JSON object whose members are all strings replaces the job information.
void apply_job_info(const std::string& text, TraceHeader& h) {
    if (text.empty()) return;
    // With exceptions switched off, bad JSON gives a discarded value, so malformed job information
    // does not fail the whole file.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return;
    // Members are gathered aside and moved in only after all have passed: {"a":"x","b":1} leaves
    // the header's earlier job information whole, while {} empties it.
    std::map<std::string, std::string> info;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) return;
        info[key] = value.get<std::string>();
    }
    h.job_info = std::move(info);
}

// Every key the three header blocks read.
constexpr std::string_view HEADER_KEYS[] = {
    "cableID", "fiberID", "sourceVendor", "date", "time", "fiberType", "connectorBegin", "connectorEnd",
    "tuneDb", "repetitions", "orlDb", "scanTimeS", "ghost", "jobInfo",
    "supplier", "otdrModel", "otdrSerial", "module", "software", "other", "moduleSerial",
    "pulseWidth", "sampleSpacing", "indexOfRefraction", "backscatterCoeff", "attenuation", "acquisitionRange",
    "wavelength", "numberOfDataPts", "timestamp", "noiseFloorLevel", "noiseFloorScale", "scalingFactor",
    "numberOfTraces"};

// The header keys of a block body with their values, checked like parse_param_list.
// A header field takes one value, and a list gives no number and the empty text, so
// a list's elements are not built; other keys are not kept at all.
Result<ParamMap> header_params(ByteView body) {
    ParamMap m;
    const Status walked = walk_param_list(body, [&m](const ParamEntry& e) {
        const std::string_view name(reinterpret_cast<const char*>(e.name.data()), e.name.size());
        // A key missing from HEADER_KEYS is dropped here without an error, so a new field in one
        // of the apply functions also needs its key in that table.
        if (std::find(std::begin(HEADER_KEYS), std::end(HEADER_KEYS), name) == std::end(HEADER_KEYS)) return;
        m.insert_or_assign(std::string(name),
                           param_list_length(e) >= 2 ? ParamValue{ParamValue::List{}} : param_value(e));
    });
    if (!walked) return fail(walked.error());
    return m;
}

void apply_gen_params(const ParamMap& m, TraceHeader& h) {
    set_text(m, "cableID", h.cable_id);
    set_text(m, "fiberID", h.fiber_id);
    set_text(m, "sourceVendor", h.source_vendor);
    set_text(m, "date", h.date);
    set_text(m, "time", h.time);
    set_text(m, "fiberType", h.fiber_type);
    set_text(m, "connectorBegin", h.connector_begin);
    set_text(m, "connectorEnd", h.connector_end);
    set_number(m, "tuneDb", h.tune_db);
    if (auto v = non_negative(m, "repetitions")) h.repetitions = low32(*v);
    set_number(m, "orlDb", h.orl_db);
    set_number(m, "scanTimeS", h.scan_time_s);
    // Any non-zero integer counts as true, negative ones included.
    if (auto v = integer(m, "ghost")) h.ghost = *v != 0;
    if (const ParamValue* v = lookup(m, "jobInfo")) apply_job_info(v->to_text(), h);
}

void apply_sup_params(const ParamMap& m, TraceHeader& h) {
    set_text(m, "supplier", h.supplier);
    set_text(m, "otdrModel", h.otdr_model);
    set_text(m, "otdrSerial", h.otdr_serial);
    set_text(m, "module", h.module);
    set_text(m, "software", h.software);
    set_text(m, "other", h.other);
    set_text(m, "moduleSerial", h.module_serial);
}

void apply_fxd_params(const ParamMap& m, TraceHeader& h) {
    set_number(m, "pulseWidth", h.pulse_width_ns);
    set_number(m, "sampleSpacing", h.sample_spacing_m);
    set_number(m, "indexOfRefraction", h.index_of_refraction);
    set_number(m, "backscatterCoeff", h.backscatter_coeff_db);
    set_number(m, "attenuation", h.attenuation_db_km);
    set_number(m, "acquisitionRange", h.acquisition_range_m);
    // The field is signed, so a negative value is let through; going by the low 32 bits and back
    // keeps -1 as -1.
    if (auto v = integer(m, "wavelength")) h.wavelength_nm = static_cast<std::int32_t>(low32(*v));
    // Kept at full 64-bit width. A result of 0, whether stated or left by default, is later
    // replaced by the number of samples read.
    if (auto v = non_negative(m, "numberOfDataPts")) h.number_of_data_pts = static_cast<std::uint64_t>(*v);
    if (auto v = non_negative(m, "timestamp")) h.timestamp = low32(*v);
    if (auto v = non_negative(m, "noiseFloorLevel")) h.noise_floor_level = low32(*v);
    if (auto v = non_negative(m, "noiseFloorScale")) h.noise_floor_scale = low32(*v);
    if (auto v = non_negative(m, "scalingFactor")) h.scaling_factor = low32(*v);
    if (auto v = non_negative(m, "numberOfTraces")) h.number_of_traces = low32(*v);
    // GenParams sets these two fields as well; when both blocks carry them, the block that comes
    // later in the file wins.
    set_text(m, "date", h.date);
    set_text(m, "time", h.time);
}

// A list value read in place from its entry, one element at a time: sample and event
// lists may be millions long, and a value per element would cost many times the
// bytes the file spends on it. An absent key is an empty list.
class EntryList {
public:
    EntryList() = default;
    explicit EntryList(const ParamEntry& e) : entry_(e), size_(param_list_length(e)) {}
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The entry is dereferenced unchecked, so i must be below size(). A default-built list has
    // size 0 and therefore no valid index. Each call decodes the element again.
    ParamValue operator[](std::size_t i) const { return param_list_item(*entry_, i); }

private:
    std::optional<ParamEntry> entry_;
    std::size_t size_ = 0;
};

// The last entry of each name that `wanted` accepts, by its name bytes (the ASCII
// keys looked up here read the same as Latin-1). Fails like parse_param_list.
template <class Wanted>
Result<std::map<std::string, ParamEntry, std::less<>>> last_entries(ByteView body, Wanted wanted) {
    std::map<std::string, ParamEntry, std::less<>> kept;
    const Status walked = walk_param_list(body, [&](const ParamEntry& e) {
        const std::string_view name(reinterpret_cast<const char*>(e.name.data()), e.name.size());
        if (wanted(name)) kept.insert_or_assign(std::string(name), e);
    });
    if (!walked) return fail(walked.error());
    return kept;
}

using Entries = std::map<std::string, ParamEntry, std::less<>>;

// The map's std::less<> comparator lets find take the string_view directly, without building a
// std::string for each lookup.
bool has(const Entries& m, std::string_view key) { return m.find(key) != m.end(); }

EntryList list_of(const Entries& m, std::string_view key) {
    const auto it = m.find(key);
    return it == m.end() ? EntryList{} : EntryList(it->second);
}

// The list of the first key that gives a non-empty one.
EntryList first_list(const Entries& m, std::string_view a, std::string_view b) {
    for (const std::string_view key : {a, b}) {
        if (EntryList list = list_of(m, key); !list.empty()) return list;
    }
    return {};
}

// The samples of a DataPts body: the "dataPts" list when it has elements, else the
// "dataPoints" one. The length comes from the entry's header, so a list over the
// limit is refused before anything is built.
Result<std::vector<double>> read_samples(ByteView body) {
    auto entries = last_entries(body, [](std::string_view n) { return n == "dataPts" || n == "dataPoints"; });
    if (!entries) return fail(entries.error());
    const EntryList list = first_list(*entries, "dataPts", "dataPoints");
    if (list.size() > MAX_DATA_POINTS) {
        return fail(fmt::format("DataPts claims {} samples, above the {} limit", list.size(), MAX_DATA_POINTS));
    }
    std::vector<double> levels;
    levels.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // An element that gives no number is left out, so the result can be shorter than the list.
        // A stored 12500 becomes 12.5.
        if (auto f = list[i].as_float()) levels.push_back(*f * 0.001);
    }
    return levels;
}

// An index past the end reads as "no value", so an optional list that is shorter than the
// distances leaves its later events without that detail instead of cutting them off.
std::optional<double> float_at(const EntryList& list, std::size_t i) {
    return i < list.size() ? list[i].as_float() : std::nullopt;
}
std::optional<std::int64_t> int_at(const EntryList& list, std::size_t i) {
    return i < list.size() ? list[i].as_int() : std::nullopt;
}

// The nearest sample to a distance: 100 at a spacing of 0.64 is 156.25 and gives 156. The spacing
// must not be zero; read_events sees to that.
std::uint64_t distance_to_index(std::optional<double> distance, double spacing) {
    if (!distance || *distance == 0.0 || std::isnan(*distance)) return 0;
    const double q = std::round(*distance / spacing);  // halves away from zero
    // Written as a negation so that a NaN quotient lands here too, along with negative ones. 0.3 /
    // 0.64 rounds to 0, whereas 0.32 / 0.64 is exactly a half and rounds to 1.
    if (!(q >= 1.0)) return 0;
    // The bound is 2^63. From there on, infinity included, the result is pinned to INT64_MAX,
    // since converting a double beyond the integer's range is undefined.
    if (q >= 9223372036854775808.0) return static_cast<std::uint64_t>(INT64_MAX);
    return static_cast<std::uint64_t>(q);
}

constexpr std::string_view COMMENT_KEY = "eventComment";

Result<std::vector<TraceEvent>> read_events(ByteView body, const TraceHeader& h) {
    auto parsed = last_entries(body, [](std::string_view n) {
        // Comments have one key per event, hence the prefix test; the other names must match
        // exactly.
        return n == "eventPropagDistance" || n == "eventDistances" || n == "eventLosses" ||
               n == "eventReflectances" || n == "eventKinds" || n == "eventNumbers" || n == "eventSlopes" ||
               n.starts_with(COMMENT_KEY);
    });
    if (!parsed) return fail(parsed.error());
    const Entries& m = *parsed;
    std::vector<TraceEvent> events;
    const EntryList distances = first_list(m, "eventPropagDistance", "eventDistances");
    // Without a usable distance list or the losses key there are no events, which is a valid
    // outcome and not an error.
    if (distances.empty() || !has(m, "eventLosses")) return events;
    const EntryList losses = list_of(m, "eventLosses");
    const EntryList reflectances = list_of(m, "eventReflectances");
    const EntryList kinds = list_of(m, "eventKinds");
    const EntryList numbers = list_of(m, "eventNumbers");
    const EntryList slopes = list_of(m, "eventSlopes");
    // A spacing that is zero, negative or NaN fails the comparison and gives 0.64, so the division
    // by it stays defined.
    const double spacing = h.sample_spacing_m > 0.0 ? h.sample_spacing_m : 0.64;

    // Distances and losses are paired by index and the surplus is ignored: 5 distances with 3
    // losses give 3 events.
    const std::size_t count = std::min(distances.size(), losses.size());
    events.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        TraceEvent e;
        e.sample_index = distance_to_index(distances[i].as_float(), spacing);
        std::optional<EventKind> code;
        // The range is tested before the cast, so a code such as 7 leaves the kind to be derived
        // from the reflectance.
        if (auto k = int_at(kinds, i); k && *k >= 0 && *k <= 4) code = static_cast<EventKind>(*k);
        if (auto r = float_at(reflectances, i)) {
            // A stated code wins over the reflectance. Without one, -45 gives Reflective, while
            // exactly -80 gives Splice because the comparison is strict.
            e.kind = code ? *code : (*r > -80.0 ? EventKind::Reflective : EventKind::Splice);
            // A value of -80 or lower is stored only for a reflective event: -90 is kept with a
            // Reflective code and dropped with a Splice one. A value above -80 is stored whatever
            // the kind.
            if (*r > -80.0 || e.kind == EventKind::Reflective) e.reflectance_db = *r;
        } else {
            e.kind = code.value_or(EventKind::Splice);
        }
        e.loss_db = float_at(losses, i).value_or(0.0);
        if (auto num = int_at(numbers, i); num && *num >= 1) e.number = low32(*num);
        if (auto s = float_at(slopes, i); s && *s > -32767.0) e.slope_db_km = *s;
        // The suffix is the zero-based position in the lists, not the event's number: the first
        // event's comment is under "eventComment0".
        if (const auto c = m.find(fmt::format("{}{}", COMMENT_KEY, i)); c != m.end()) {
            e.comment = param_value(c->second).to_text();
        }
        events.push_back(std::move(e));
    }
    return events;
}

// Refuses the control codes of Latin-1, 0x00 to 0x1F and 0x7F to 0x9F; bytes from 0xA0 up are
// allowed.
bool name_byte_ok(std::uint8_t b) { return b >= 0x20 && !(b >= 0x7F && b <= 0x9F); }

Result<Trace> decode(ByteView bytes) {
    TraceHeader h;
    std::vector<double> samples;
    std::optional<ByteView> key_events;
    bool seen = false;
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    // The subtraction cannot wrap, because a block is accepted only when its body fits, which
    // keeps at no greater than size.
    while (size - at >= 4) {
        // A name is at most 32 bytes, so its NUL lies within the next 33.
        const ByteView window = bytes.subspan(at, std::min<std::size_t>(33, size - at));
        const auto nul_in = find_nul(window, 0);
        // A missing or empty name ends the walk without an error, so the blocks already read still
        // count when padding or other data follows them.
        if (!nul_in || *nul_in == 0) break;
        const ByteView name_bytes = window.first(*nul_in);
        bool ok = true;
        for (const std::uint8_t b : name_bytes) ok = ok && name_byte_ok(b);
        if (!ok) break;
        const std::size_t nul = at + *nul_in;
        if (size - (nul + 1) < 4) break;
        const std::uint32_t length = load_u32_le(bytes.data() + nul + 1);
        // Skips the NUL and the four length bytes. For "DataPts" at offset 0 the NUL is at 7, the
        // length at 8 to 11 and the body starts at 12.
        const std::size_t body_at = nul + 5;
        const std::string name = from_latin1(name_bytes);
        // Compared with the bytes that remain rather than by adding to body_at, so a huge length
        // cannot overflow the sum. Unlike a bad name, a body that is cut short fails the whole
        // read.
        if (length > size - body_at) return fail(fmt::format("truncated block '{}'", name));
        const ByteView body = bytes.subspan(body_at, length);

        using Apply = void (*)(const ParamMap&, TraceHeader&);
        Apply apply = nullptr;
        if (name == "FxdParams") apply = apply_fxd_params;
        else if (name == "GenParams") apply = apply_gen_params;
        else if (name == "SupParams") apply = apply_sup_params;
        if (apply) {
            auto params = header_params(body);
            if (!params) return fail(params.error());
            apply(*params, h);
        } else if (name == "DataPts") {
            auto levels = read_samples(body);
            if (!levels) return fail(levels.error());
            samples = std::move(*levels);
        } else if (name == "KeyEvents") {
            key_events = body;  // the last one counts; read after all header blocks
        }
        // Set for a block of any name. An unknown one is stepped over by its length, and a file
        // holding nothing else still gives an empty trace.
        seen = true;
        at = body_at + length;
    }
    if (!seen) return fail("no SOR blocks found");

    std::vector<TraceEvent> events;
    if (key_events) {
        auto read = read_events(*key_events, h);
        if (!read) return fail(read.error());
        events = std::move(*read);
    }
    // Only a zero count is filled in; a count stated by the file stays even when it differs from
    // the samples read. This must come before samples is moved away below.
    if (!samples.empty() && h.number_of_data_pts == 0) h.number_of_data_pts = samples.size();
    Trace trace(std::move(h), Samples(std::move(samples)), std::move(events));
    trace.format = "sor";
    return trace;
}

}  // namespace

Result<Trace> read_sor_blocks(ByteView bytes, const std::string& path) {
    // The view's bytes are copied because the trace keeps the file's contents and may outlive the
    // caller's buffer.
    return read_sor_blocks(std::make_shared<const Bytes>(bytes.begin(), bytes.end()), path);
}

// The pointer is dereferenced at once and must not be null.
Result<Trace> read_sor_blocks(std::shared_ptr<const Bytes> bytes, const std::string& path) {
    if (has_map_signature(*bytes)) return read_map_first_sor(std::move(bytes), path);
    auto trace = decode(ByteView(*bytes));
    if (!trace) return trace;
    trace->path = path;
    // Handed over only after decoding, which reads through a view of these same bytes.
    trace->file_bytes = std::move(bytes);
    return trace;
}

}  // namespace rv
