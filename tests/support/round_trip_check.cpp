#include "tests/support/round_trip_check.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include <fmt/format.h>

#include "core/formats/bytes.h"
#include "core/mapfirst/key_events.h"
#include "core/measure/measure.h"
#include "core/model/speed_of_light.h"
#include "core/sr4731/write_data_pts.h"
#include "core/sr4731/write_fields.h"
#include "core/sr4731/write_key_events.h"
#include "core/sr4731/write_sor.h"
#include "core/text/text.h"

namespace rv::test {

namespace {

// Used when the header's index is zero, negative or NaN.
constexpr double DEFAULT_GROUP_INDEX = 1.4682;

// The first disagreement found; later checks are skipped once there is one.
class Differences {
public:
    template <class T>
    void same(const char* field, const T& want, const T& got) {
        // Asks only for == and for a type that fmt can print.
        if (!first_ && !(want == got)) first_ = fmt::format("{}: expected {}, read back {}", field, want, got);
    }
    void same_text(const char* field, const std::string& want, const std::string& got) {
        // The debug format quotes and escapes the texts, so trailing blanks and control characters
        // show in the message.
        if (!first_ && want != got) first_ = fmt::format("{}: expected {:?}, read back {:?}", field, want, got);
    }
    // Equal within a relative 1e-12, or both not a number.
    void near(const char* field, double want, double got) {
        // Plain equality is tried first because the difference of two equal infinities is NaN,
        // which passes no tolerance. The tolerance follows the larger value: 1e-9 at 1000, and
        // nothing at all when 0 is expected.
        const bool ok = want == got || (std::isnan(want) && std::isnan(got)) ||
                        std::fabs(want - got) <= 1e-12 * std::max(std::fabs(want), std::fabs(got));
        if (!first_ && !ok) first_ = fmt::format("{}: expected {}, read back {}", field, want, got);
    }
    void optional(const char* field, const std::optional<double>& want, const std::optional<double>& got) {
        if (first_) return;
        // Whether a value is there is compared before the value, so a lost one is reported as
        // "none" and not as a number.
        if (want.has_value() != got.has_value()) {
            first_ = fmt::format("{}: expected {}, read back {}", field, want ? "a value" : "none",
                                 got ? "a value" : "none");
        } else if (want) {
            near(field, *want, *got);
        }
    }
    void require(bool ok, const std::string& what) {
        if (!first_ && !ok) first_ = what;
    }
    bool found() const { return first_.has_value(); }
    std::optional<std::string> first() const { return first_; }

private:
    std::optional<std::string> first_;
};

// A text of the standard blocks: Latin-1, "?" for a character above U+00FF, for a
// NUL and for a byte that is not UTF-8, then trimmed by the reader.
std::string latin1_field(std::string_view text) {
    Bytes bytes;
    for (std::size_t i = 0; i < text.size();) {
        // next_code_point moves `i` on, which is why the loop has no step of its own. Each code
        // point becomes one byte: U+00E9 gives 0xE9, the euro sign gives "?".
        const char32_t c = next_code_point(text, i);
        bytes.push_back(c == 0 || c > 0xFF ? std::uint8_t{'?'} : static_cast<std::uint8_t>(c));
    }
    return from_latin1_trimmed(bytes);
}

// A missing entry and an empty one both give an empty text.
std::string job_entry(const TraceHeader& h, const char* key) {
    const auto it = h.job_info.find(key);
    return it == h.job_info.end() ? std::string() : it->second;
}

// A number of the metadata block that the reader takes: finite and above 0.
bool carried_positive(double v) { return std::isfinite(v) && v > 0.0; }

// A value that is present but NaN or infinite is expected to come back as none.
std::optional<double> carried_optional(const std::optional<double>& v) {
    return v && std::isfinite(*v) ? v : std::nullopt;
}

// The wavelength: FxdParams in tenths, else GenParams, each by the reader's rule.
std::int32_t expected_wavelength(std::int32_t nm) {
    // Values from 8000 up are read as tenths of a nanometre: 1550 is written as 15500 and comes
    // back as 1550. A product below 8000 is taken as it stands, so 700 comes back as 7000.
    auto from = [](std::uint16_t raw) { return static_cast<std::int32_t>(raw >= 8000 ? raw / 10 : raw); };
    const std::int32_t actual = from(round_sat_u16(nm * 10.0));
    return actual != 0 ? actual : from(round_sat_u16(static_cast<double>(nm)));
}

// The group index FxdParams carries, as the reader divides it back.
double fxd_group_index(const TraceHeader& h) {
    const double ior = h.index_of_refraction > 0.0 ? h.index_of_refraction : DEFAULT_GROUP_INDEX;
    // Five decimals survive: 1.468237 becomes 146824 and then 1.46824. The lower bound of 1 keeps
    // the result above zero, as compare_header divides by it.
    return std::max(round_sat_i32(ior * 100000.0), 1) / 100000.0;
}

void compare_header(const Trace& t, const Trace& r, Differences& d) {
    const TraceHeader& h = t.header;
    const TraceHeader& b = r.header;
    const std::uint64_t n = t.samples.size();

    // The metadata block carries these as they are.
    const std::pair<const char*, const std::string*> exact_texts[] = {
        {"date", &h.date}, {"time", &h.time}, {"fiber_type", &h.fiber_type},
        {"connector_begin", &h.connector_begin}, {"connector_end", &h.connector_end},
        {"source_vendor", &h.source_vendor}, {"module_serial", &h.module_serial}, {"other", &h.other}};
    const std::string* back_texts[] = {&b.date, &b.time, &b.fiber_type, &b.connector_begin, &b.connector_end,
                                       &b.source_vendor, &b.module_serial, &b.other};
    for (std::size_t k = 0; k < std::size(exact_texts); ++k) {
        d.same_text(exact_texts[k].first, *exact_texts[k].second, *back_texts[k]);
    }
    d.require(b.job_info == h.job_info, "job_info differs");
    d.optional("tune_db", carried_optional(h.tune_db), b.tune_db);
    d.optional("orl_db", carried_optional(h.orl_db), b.orl_db);
    d.optional("scan_time_s", carried_optional(h.scan_time_s), b.scan_time_s);
    d.require(b.repetitions == h.repetitions, "repetitions differ");
    d.same("number_of_traces", h.number_of_traces, b.number_of_traces);
    d.same("ghost", h.ghost, b.ghost);

    // The standard blocks' texts, through Latin-1; an empty cable ID reads the cable code.
    const std::pair<const char*, const std::string*> latin_texts[] = {
        {"fiber_id", &h.fiber_id}, {"supplier", &h.supplier}, {"otdr_model", &h.otdr_model},
        {"otdr_serial", &h.otdr_serial}, {"module", &h.module}, {"software", &h.software}};
    const std::string* back_latin[] = {&b.fiber_id, &b.supplier, &b.otdr_model, &b.otdr_serial, &b.module,
                                       &b.software};
    for (std::size_t k = 0; k < std::size(latin_texts); ++k) {
        d.same_text(latin_texts[k].first, latin1_field(*latin_texts[k].second), *back_latin[k]);
    }
    std::string cable = latin1_field(h.cable_id);
    if (cable.empty()) cable = latin1_field(job_entry(h, "Cable Code"));
    d.same_text("cable_id", cable, b.cable_id);

    d.same("wavelength_nm", expected_wavelength(h.wavelength_nm), b.wavelength_nm);
    d.same("timestamp", written_time_stamp(h), b.timestamp);
    d.same("number_of_data_pts", n, b.number_of_data_pts);

    // Numbers the metadata block gives exactly when it can, else FxdParams rounded.
    const double ior_fx = fxd_group_index(h);
    const double spacing_fx = data_spacing(h) * 1e-8 * LIGHT_M_PER_NS / ior_fx * 1000.0;
    d.near("index_of_refraction", carried_positive(h.index_of_refraction) ? h.index_of_refraction : ior_fx,
           b.index_of_refraction);
    d.near("sample_spacing_m", carried_positive(h.sample_spacing_m) ? h.sample_spacing_m : spacing_fx,
           b.sample_spacing_m);
    d.near("acquisition_range_m",
           carried_positive(h.acquisition_range_m) ? h.acquisition_range_m : static_cast<double>(n) * spacing_fx,
           b.acquisition_range_m);
    d.near("pulse_width_ns",
           carried_positive(h.pulse_width_ns) ? h.pulse_width_ns
                                              : std::max<std::int16_t>(round_sat_i16(h.pulse_width_ns), 1),
           b.pulse_width_ns);
    const std::int16_t backscatter =
        h.backscatter_coeff_db == 0.0 ? std::int16_t{800} : round_sat_i16(-10.0 * h.backscatter_coeff_db);
    d.near("backscatter_coeff_db",
           std::isfinite(h.backscatter_coeff_db) ? h.backscatter_coeff_db
           : backscatter != 0                    ? backscatter * -0.1
                                                 : TraceHeader{}.backscatter_coeff_db,
           b.backscatter_coeff_db);
    d.near("attenuation_db_km",
           std::isfinite(h.attenuation_db_km)
               ? h.attenuation_db_km
               : estimate_attenuation(r.samples.vec(), b, r.events),
           b.attenuation_db_km);
}

void compare_samples(const Trace& t, const Trace& r, Differences& d) {
    // The scale is chosen again from the original samples, and the three header numbers must agree
    // with it before single samples are judged.
    const SampleScale s = choose_sample_scale(t.samples);
    d.same("noise_floor_level", std::uint32_t{s.offset}, r.header.noise_floor_level);
    // A scale that does not fit a signed 16-bit number is expected as 0 in this field, while
    // scaling_factor still has it in full.
    d.same("noise_floor_scale", s.scale <= 32767 ? std::uint32_t{s.scale} : 0u, r.header.noise_floor_scale);
    d.same("scaling_factor", std::uint32_t{s.scale}, r.header.scaling_factor);
    d.same("sample count", t.samples.size(), r.samples.size());
    // With different counts the loop below would read past the end of the shorter list.
    if (d.found()) return;
    // A level within the codes comes back within half a code; one beyond them as
    // the nearest level a code holds. Not a number and infinities count as 0 dB.
    const double scale = s.scale;
    // Codes 0 and 65535 mark the highest and lowest level that can be stored. With offset 0 and
    // scale 1000 that is 0 dB down to -65.535 dB, and half a code is 0.0005 dB.
    const double top = s.offset / scale;
    const double bottom = (s.offset - 65535.0) / scale;
    for (std::size_t i = 0; i < t.samples.size(); ++i) {
        const double x = std::isfinite(t.samples[i]) ? t.samples[i] : 0.0;
        const double want = std::clamp(x, bottom, top);
        // The second term leaves room for floating-point error and grows with the size of the
        // sample.
        const double slack = 0.5 / scale + 1e-9 * std::max(1.0, std::fabs(x));
        // Written as a negated "within" so that a NaN read back fails; a plain "greater than"
        // would let it pass.
        if (!(std::fabs(r.samples[i] - want) <= slack)) {
            d.require(false, fmt::format("sample {}: expected {} within {}, read back {}", i, want, slack,
                                         r.samples[i]));
            return;
        }
    }
}

// The events as written: sorted stably by sample index, or the two markers.
std::vector<TraceEvent> events_as_written(const Trace& t) {
    if (t.events.empty()) {
        TraceEvent begin, end;
        begin.kind = EventKind::Start;
        begin.comment = "begin";
        end.kind = EventKind::End;
        end.comment = "end";
        // Without samples the end marker stays at 0, as size() - 1 would wrap to a huge index.
        end.sample_index = t.samples.empty() ? 0 : t.samples.size() - 1;
        return {begin, end};
    }
    std::vector<TraceEvent> events = t.events;
    // Stability matters: events on the same sample keep their order, and compare_events pairs
    // expected and read-back events by position.
    std::stable_sort(events.begin(), events.end(),
                     [](const TraceEvent& a, const TraceEvent& b) { return a.sample_index < b.sample_index; });
    return events;
}

// A number in 1..65535 not taken before stays; any other gets the smallest free
// number from its position on.
std::vector<std::uint32_t> numbers_as_written(const std::vector<TraceEvent>& events) {
    std::vector<std::uint32_t> out;
    std::set<std::uint64_t> taken;
    for (std::size_t k = 0; k < events.size(); ++k) {
        std::uint64_t v = events[k].number;
        // The numbers 3, 3, 0 become 3, 2, 4: the second 3 is taken, so the search starts at
        // position 2, which is free; the 0 starts at 3, which is taken, and moves on to 4.
        if (v < 1 || v > 65535 || taken.contains(v)) {
            v = k + 1;
            while (taken.contains(v)) ++v;
        }
        taken.insert(v);
        // Only the result is capped at 65535. The set keeps the uncapped number, so that later
        // searches still move past it.
        out.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(v, 65535)));
    }
    return out;
}

EventKind kind_read_back(const TraceEvent& written, const std::string& comment) {
    const std::string c = ascii_lower(comment);
    // The comment can override the kind, and the start is tested first: an end event with the
    // comment "Begin" is expected back as a start. Kinds other than start, end and reflective come
    // back as a splice.
    if (written.kind == EventKind::Start || c == "begin" || c == "start") return EventKind::Start;
    if (written.kind == EventKind::End || c == "end") return EventKind::End;
    return written.kind == EventKind::Reflective ? EventKind::Reflective : EventKind::Splice;
}

// The sample nearest to a time of flight, as the reader finds it, allowing for the
// last bits of the division: the lowest and highest index it may give.
std::pair<std::uint64_t, std::uint64_t> index_range(std::uint32_t time, std::uint64_t n, const TraceHeader& b) {
    if (n == 0 || b.sample_spacing_m == 0.0) return {0, 0};
    const double ior = b.index_of_refraction;
    const double q = ior > 0.0 ? time * 1e-4 * LIGHT_M_PER_NS / ior * 1000.0 / b.sample_spacing_m : 0.0;
    auto index = [n](double v) -> std::uint64_t {
        const double r = std::nearbyint(v);
        if (std::isnan(r) || r <= 0.0) return 0;
        if (r >= static_cast<double>(n - 1)) return n - 1;
        return static_cast<std::uint64_t>(r);
    };
    const double slack = 1e-9 * std::max(1.0, std::fabs(q));
    return {index(q - slack), index(q + slack)};
}

void compare_events(const Trace& t, const Trace& r, Differences& d) {
    const std::vector<TraceEvent> w = events_as_written(t);
    const std::vector<std::uint32_t> numbers = numbers_as_written(w);
    d.same("event count", w.size(), r.events.size());
    // The loop indexes the read-back events by the positions of the expected ones, so the counts
    // must agree first.
    if (d.found()) return;
    // Built from the original header; it gives the time of flight for the event's sample index,
    // which index_range turns back into samples with the read-back header.
    const SampleClock clock(t.header);
    for (std::size_t k = 0; k < w.size() && !d.found(); ++k) {
        const TraceEvent& e = w[k];
        const TraceEvent& got = r.events[k];
        const std::string at = fmt::format("event {} ", k);
        d.same((at + "number").c_str(), numbers[k], got.number);
        const std::string comment = latin1_field(e.comment);
        d.same_text((at + "comment").c_str(), comment, got.comment);
        // The kind is judged by the converted comment, the text that is expected in the file, and
        // compared as an int so that the message can print it.
        d.same((at + "kind").c_str(), static_cast<int>(kind_read_back(e, comment)), static_cast<int>(got.kind));
        // Three decimals survive: a loss of 0.1234 becomes 123 and comes back as 0.123.
        d.near((at + "loss").c_str(), round_sat_i16(e.loss_db * 1000.0) / 1000.0, got.loss_db);

        std::optional<double> refl;
        if (e.reflectance_db) {
            const std::int32_t v = round_sat_i32(*e.reflectance_db * 1000.0);
            // -45.25 dB becomes -45250 and returns as it was. Values below -79.998 dB, such as
            // -80, and the code 32767 are expected back as none.
            if (v >= -79998 && v != 32767) refl = v / 1000.0;
        }
        d.optional((at + "reflectance").c_str(), refl, got.reflectance_db);
        std::optional<double> slope;
        if (e.slope_db_km) {
            const std::int16_t v = round_sat_i16(*e.slope_db_km * 1000.0);
            // The codes 32700 and 32767 mean no slope, so even a real slope of 32.7 dB/km is
            // expected back as none; 0.35 becomes 350 and returns.
            if (v != 32700 && v != 32767) slope = v / 1000.0;
        }
        d.optional((at + "slope").c_str(), slope, got.slope_db_km);

        const auto [lo, hi] = index_range(clock(e.sample_index), r.samples.size(), r.header);
        d.require(got.sample_index >= lo && got.sample_index <= hi,
                  fmt::format("{}sample index: written {}, expected {}..{}, read back {}", at, e.sample_index, lo, hi,
                              got.sample_index));
    }
}

// Distances count from the same sample again; a zero point the file cannot hold
// (offsets written as 0, times from the first sample) comes back as the first
// sample. Where the file's 100 ps steps are coarser than a sample (a spacing or
// group index far from any fibre's) offsets written for the zero point may name a
// neighbour of it.
void compare_zero_point(const Trace& t, const Trace& r, Differences& d) {
    const WrittenOffsets w = written_offsets(t, SampleClock(t.header));
    if (w.zero_time() == 0) {
        d.same("zero point", std::int64_t{0}, r.zero.index);
        return;
    }
    const TraceHeader& h = t.header;
    const double ticks_per_sample = h.sample_spacing_m * h.index_of_refraction / LIGHT_M_PER_100PS;
    if (ticks_per_sample >= 1.0) d.same("zero point", t.zero.index, r.zero.index);
}

}  // namespace

std::optional<std::string> round_trip_difference(const Trace& original, const Trace& back) {
    Differences d;
    compare_samples(original, back, d);
    compare_events(original, back, d);
    compare_zero_point(original, back, d);
    compare_header(original, back, d);
    d.same_text("format", std::string("sor"), back.format);
    return d.first();
}

}  // namespace rv::test
