#include "core/sr4731/block_reader.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/mapfirst/map.h"
#include "core/mapfirst/read_map_first.h"
#include "core/sr4731/param_list.h"

namespace rv {

namespace {

const ParamValue* lookup(const ParamMap& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

void set_text(const ParamMap& m, const char* key, std::string& field) {
    if (const ParamValue* v = lookup(m, key)) field = v->to_text();
}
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
std::optional<std::int64_t> non_negative(const ParamMap& m, const char* key) {
    auto v = integer(m, key);
    if (v && *v < 0) return std::nullopt;
    return v;
}
std::uint32_t low32(std::int64_t v) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)); }

// A JSON object whose members are all strings replaces the job information.
void apply_job_info(const std::string& text, TraceHeader& h) {
    if (text.empty()) return;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return;
    std::map<std::string, std::string> info;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) return;
        info[key] = value.get<std::string>();
    }
    h.job_info = std::move(info);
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
    if (auto v = integer(m, "wavelength")) h.wavelength_nm = static_cast<std::int32_t>(low32(*v));
    if (auto v = non_negative(m, "numberOfDataPts")) h.number_of_data_pts = static_cast<std::uint64_t>(*v);
    if (auto v = non_negative(m, "timestamp")) h.timestamp = low32(*v);
    if (auto v = non_negative(m, "noiseFloorLevel")) h.noise_floor_level = low32(*v);
    if (auto v = non_negative(m, "noiseFloorScale")) h.noise_floor_scale = low32(*v);
    if (auto v = non_negative(m, "scalingFactor")) h.scaling_factor = low32(*v);
    if (auto v = non_negative(m, "numberOfTraces")) h.number_of_traces = low32(*v);
    set_text(m, "date", h.date);
    set_text(m, "time", h.time);
}

using ParamList = std::span<const ParamValue>;

// The first key whose list is not empty. Lists are viewed in place: a sample list may
// hold millions of values.
ParamList first_list(const ParamMap& m, const char* a, const char* b) {
    for (const char* key : {a, b}) {
        if (const ParamValue* v = lookup(m, key)) {
            const ParamList list = v->list_view();
            if (!list.empty()) return list;
        }
    }
    return {};
}

// The samples of a DataPts body: the "dataPts" list when it has elements, else the
// "dataPoints" one. List lengths are known from the entry headers, so a list over the
// limit is refused before anything is built, and the samples are taken from the
// body one element at a time rather than through a list of values.
Result<std::vector<double>> read_samples(ByteView body) {
    std::optional<ParamEntry> pts;
    std::optional<ParamEntry> points;
    const Status walked = walk_param_list(body, [&](const ParamEntry& e) {
        const std::string_view name(reinterpret_cast<const char*>(e.name.data()), e.name.size());
        if (name == "dataPts") pts = e;
        if (name == "dataPoints") points = e;  // the last of a name wins, as in the map
    });
    if (!walked) return fail(walked.error());
    const ParamEntry* chosen = nullptr;
    for (const std::optional<ParamEntry>* e : {&pts, &points}) {
        if (*e && param_list_length(**e) > 0) {
            chosen = &**e;
            break;
        }
    }
    if (!chosen) return std::vector<double>{};
    const std::size_t n = param_list_length(*chosen);
    if (n > MAX_DATA_POINTS) {
        return fail(fmt::format("DataPts claims {} samples, above the {} limit", n, MAX_DATA_POINTS));
    }
    std::vector<double> levels;
    levels.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (auto f = param_list_item(*chosen, i).as_float()) levels.push_back(*f * 0.001);
    }
    return levels;
}

std::optional<double> float_at(ParamList list, std::size_t i) {
    return i < list.size() ? list[i].as_float() : std::nullopt;
}
std::optional<std::int64_t> int_at(ParamList list, std::size_t i) {
    return i < list.size() ? list[i].as_int() : std::nullopt;
}

std::uint64_t distance_to_index(std::optional<double> distance, double spacing) {
    if (!distance || *distance == 0.0 || std::isnan(*distance)) return 0;
    const double q = std::round(*distance / spacing);  // halves away from zero
    if (!(q >= 1.0)) return 0;
    if (q >= 9223372036854775808.0) return static_cast<std::uint64_t>(INT64_MAX);
    return static_cast<std::uint64_t>(q);
}

Result<std::vector<TraceEvent>> read_events(ByteView body, const TraceHeader& h) {
    auto parsed = parse_param_list(body);
    if (!parsed) return fail(parsed.error());
    const ParamMap& m = *parsed;
    std::vector<TraceEvent> events;
    const ParamList distances = first_list(m, "eventPropagDistance", "eventDistances");
    const ParamValue* loss_value = lookup(m, "eventLosses");
    if (distances.empty() || !loss_value) return events;
    const ParamList losses = loss_value->list_view();
    const auto list_of = [&](const char* key) {
        const ParamValue* v = lookup(m, key);
        return v ? v->list_view() : ParamList{};
    };
    const ParamList reflectances = list_of("eventReflectances");
    const ParamList kinds = list_of("eventKinds");
    const ParamList numbers = list_of("eventNumbers");
    const ParamList slopes = list_of("eventSlopes");
    const double spacing = h.sample_spacing_m > 0.0 ? h.sample_spacing_m : 0.64;

    const std::size_t count = std::min(distances.size(), losses.size());
    events.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        TraceEvent e;
        e.sample_index = distance_to_index(distances[i].as_float(), spacing);
        std::optional<EventKind> code;
        if (auto k = int_at(kinds, i); k && *k >= 0 && *k <= 4) code = static_cast<EventKind>(*k);
        if (auto r = float_at(reflectances, i)) {
            e.kind = code ? *code : (*r > -80.0 ? EventKind::Reflective : EventKind::Splice);
            if (*r > -80.0 || e.kind == EventKind::Reflective) e.reflectance_db = *r;
        } else {
            e.kind = code.value_or(EventKind::Splice);
        }
        e.loss_db = float_at(losses, i).value_or(0.0);
        if (auto num = int_at(numbers, i); num && *num >= 1) e.number = low32(*num);
        if (auto s = float_at(slopes, i); s && *s > -32767.0) e.slope_db_km = *s;
        if (const ParamValue* c = lookup(m, fmt::format("eventComment{}", i).c_str())) e.comment = c->to_text();
        events.push_back(std::move(e));
    }
    return events;
}

bool name_byte_ok(std::uint8_t b) { return b >= 0x20 && !(b >= 0x7F && b <= 0x9F); }

Result<Trace> decode(ByteView bytes) {
    TraceHeader h;
    std::vector<double> samples;
    std::optional<ByteView> key_events;
    bool seen = false;
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (size - at >= 4) {
        // A name is at most 32 bytes, so its NUL lies within the next 33.
        const ByteView window = bytes.subspan(at, std::min<std::size_t>(33, size - at));
        const auto nul_in = find_nul(window, 0);
        if (!nul_in || *nul_in == 0) break;
        const ByteView name_bytes = window.first(*nul_in);
        bool ok = true;
        for (const std::uint8_t b : name_bytes) ok = ok && name_byte_ok(b);
        if (!ok) break;
        const std::size_t nul = at + *nul_in;
        if (size - (nul + 1) < 4) break;
        const std::uint32_t length = load_u32_le(bytes.data() + nul + 1);
        const std::size_t body_at = nul + 5;
        const std::string name = from_latin1(name_bytes);
        if (length > size - body_at) return fail(fmt::format("truncated block '{}'", name));
        const ByteView body = bytes.subspan(body_at, length);

        using Apply = void (*)(const ParamMap&, TraceHeader&);
        Apply apply = nullptr;
        if (name == "FxdParams") apply = apply_fxd_params;
        else if (name == "GenParams") apply = apply_gen_params;
        else if (name == "SupParams") apply = apply_sup_params;
        if (apply) {
            auto params = parse_param_list(body);
            if (!params) return fail(params.error());
            apply(*params, h);
        } else if (name == "DataPts") {
            auto levels = read_samples(body);
            if (!levels) return fail(levels.error());
            samples = std::move(*levels);
        } else if (name == "KeyEvents") {
            key_events = body;  // the last one counts; read after all header blocks
        }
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
    if (!samples.empty() && h.number_of_data_pts == 0) h.number_of_data_pts = samples.size();
    Trace trace(std::move(h), Samples(std::move(samples)), std::move(events));
    trace.format = "sor";
    return trace;
}

}  // namespace

Result<Trace> read_sor_blocks(ByteView bytes, const std::string& path) {
    if (has_map_signature(bytes)) return read_map_first_sor(bytes, path);
    auto trace = decode(bytes);
    if (!trace) return trace;
    trace->path = path;
    trace->file_bytes = std::make_shared<const Bytes>(bytes.begin(), bytes.end());
    return trace;
}

Result<Trace> read_sor_blocks(std::shared_ptr<const Bytes> bytes, const std::string& path) {
    if (has_map_signature(*bytes)) return read_map_first_sor(std::move(bytes), path);
    auto trace = decode(ByteView(*bytes));
    if (!trace) return trace;
    trace->path = path;
    trace->file_bytes = std::move(bytes);
    return trace;
}

}  // namespace rv
