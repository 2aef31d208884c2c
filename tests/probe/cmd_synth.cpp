/*
 * Builds synthetic traces from a form, writes each one as a file below an output folder and
 * answers with a JSON dump of them. synth starts from the default form, apply_member overwrites
 * the fields that the JSON document names, and start_create_trace must accept the form before
 * synthesize runs. The small readers each take one JSON value and name the field in their failure,
 * and the first failure ends the command. All target paths are worked out and compared before the
 * first file is written, so a bad or repeated path leaves nothing on disk.
 */
#include <charconv>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/fileio/fileio.h"
#include "core/fileio/utf8_path.h"
#include "core/sr4731/write_sor.h"
#include "core/synthesize/synthesize.h"
#include "tests/probe/dump.h"
#include "tests/probe/probe.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Given to the form defaults in place of the current time, so that they do not change from one run
// to the next.
constexpr std::int64_t FIXED_CLOCK = 1735689600;  // 2025-01-01 00:00:00 UTC

// Gives the readers one wording for a refusal: for the field "number", read_u32 yields "form field
// number: expected a whole number 0..4294967295".
rv::Status bad(const std::string& field, const char* expected) {
    return rv::fail("form field " + field + ": expected " + expected);
}

// A number, or "nan", "inf", "-inf" for the values JSON cannot write.
rv::Status read_double(const json& v, const std::string& field, double& out) {
    // Whole numbers and fractions both count as numbers here and are converted to double.
    if (v.is_number()) {
        out = v.get<double>();
        return {};
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // The spellings are matched exactly, case included, so "NAN" and a quoted "1.5" are
        // refused. After a refusal `out` still has its old value.
        if (s == "nan" || s == "NaN") out = std::numeric_limits<double>::quiet_NaN();
        else if (s == "inf" || s == "+inf" || s == "Infinity") out = std::numeric_limits<double>::infinity();
        else if (s == "-inf" || s == "-Infinity") out = -std::numeric_limits<double>::infinity();
        else return bad(field, "a number");
        return {};
    }
    return bad(field, "a number");
}

rv::Status read_u32(const json& v, const std::string& field, std::uint32_t& out) {
    // The parser stores a whole number without a minus sign as unsigned, so -1, 1.0 and "1" fail
    // the first test. The limit is compared in 64 bits before narrowing: 4294967296 is refused
    // instead of wrapping to 0.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
        out = static_cast<std::uint32_t>(v.get<std::uint64_t>());
        return {};
    }
    return bad(field, "a whole number 0..4294967295");
}

rv::Status read_text(const json& v, const std::string& field, std::string& out) {
    if (!v.is_string()) return bad(field, "a text");
    out = v.get<std::string>();
    return {};
}

rv::Status read_bool(const json& v, const std::string& field, bool& out) {
    if (!v.is_boolean()) return bad(field, "true or false");
    out = v.get<bool>();
    return {};
}

rv::Status read_table(const json& v, const std::string& field, std::map<std::uint32_t, double>& out) {
    if (!v.is_object()) return bad(field, "an object of wavelength: number");
    // The table is replaced, not merged: wavelengths from the defaults that the object does not
    // name are gone afterwards.
    out.clear();
    for (const auto& [key, value] : v.items()) {
        std::uint32_t nm = 0;
        const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), nm);
        // The whole key must be digits that fit 32 bits. "1550" is taken, "1550nm" stops at the
        // "n" and is refused, and so are "-5", " 1550" and the empty key.
        if (ec != std::errc() || end != key.data() + key.size() || key.empty())
            return bad(field, "wavelength keys in nm");
        double x = 0;
        if (auto s = read_double(value, field, x); !s) return s;
        out[nm] = x;
    }
    return {};
}

// A member that is absent leaves the field of `out` as the caller passed it, so an empty object is
// a valid event made of defaults.
rv::Status read_event(const json& v, rv::SynthEvent& out) {
    if (!v.is_object()) return bad("events", "a list of objects");
    if (v.contains("position_m")) {
        if (auto s = read_double(v["position_m"], "events.position_m", out.position_m); !s) return s;
    }
    if (v.contains("loss_db")) {
        if (auto s = read_double(v["loss_db"], "events.loss_db", out.loss_db); !s) return s;
    }
    // An explicit null counts as absent here, unlike for position_m and loss_db, where read_double
    // refuses it.
    if (v.contains("reflection_db") && !v["reflection_db"].is_null()) {
        double r = 0;
        if (auto s = read_double(v["reflection_db"], "events.reflection_db", r); !s) return s;
        out.reflection_db = r;
    }
    return {};
}

// Sets the form field named `name` from `v`; members that name no field are passed over.
rv::Status apply_member(rv::CreateTraceForm& f, const std::string& name, const json& v) {
    // Each table pairs a JSON name with a pointer into `f`, so the matching row both selects the
    // reader and says where it stores the value. A new plain field needs just a row in the table
    // of its type.
    const std::pair<const char*, std::string*> texts[] = {
        {"date", &f.date},
        {"time", &f.time},
        {"cable_id", &f.cable_id},
        {"fiber_id", &f.fiber_id},
        {"supplier", &f.supplier},
        {"otdr_model", &f.otdr_model},
        {"otdr_serial", &f.otdr_serial},
        {"module", &f.module},
        {"module_serial", &f.module_serial},
        {"software", &f.software},
        {"comment", &f.comment},
        {"file_template", &f.file_template},
        {"job_begin", &f.job_begin},
        {"job_end", &f.job_end},
        {"job_operator", &f.job_operator},
        {"job_cable_code", &f.job_cable_code},
        {"job_name", &f.job_name},
        {"job_customer", &f.job_customer},
        {"error", &f.error},
    };
    for (const auto& [key, field] : texts)
        if (name == key) return read_text(v, name, *field);
    const std::pair<const char*, double*> numbers[] = {
        {"range_m", &f.range_m},
        {"pulse_ns", &f.pulse_ns},
        {"length_m", &f.length_m},
        {"new_event_position_m", &f.new_event_position_m},
        {"new_event_loss_db", &f.new_event_loss_db},
        {"new_event_reflection_db", &f.new_event_reflection_db},
        {"buffer_m", &f.buffer_m},
        {"orl_db", &f.orl_db},
        {"scan_time_s", &f.scan_time_s},
        {"tune_loss_db", &f.tune_loss_db},
    };
    for (const auto& [key, field] : numbers)
        if (name == key) return read_double(v, name, *field);
    const std::pair<const char*, std::uint32_t*> counts[] = {
        {"number", &f.number},
        {"renumber_from", &f.renumber_from},
        {"repetitions", &f.repetitions},
    };
    for (const auto& [key, field] : counts)
        if (name == key) return read_u32(v, name, *field);
    const std::pair<const char*, bool*> flags[] = {
        {"open", &f.open},
        {"multimode", &f.multimode},
        {"new_event_reflective", &f.new_event_reflective},
        {"buffer_enabled", &f.buffer_enabled},
        {"set_repetitions", &f.set_repetitions},
        {"set_orl", &f.set_orl},
        {"set_scan_time", &f.set_scan_time},
        {"ghost", &f.ghost},
        {"fiber_break", &f.fiber_break},
    };
    for (const auto& [key, field] : flags)
        if (name == key) return read_bool(v, name, *field);
    // Both choices are given as the number behind the enum value, not as a name, and share the
    // reader for whole numbers.
    if (name == "scan_interval" || name == "begin_connector") {
        std::uint32_t index = 0;
        if (auto s = read_u32(v, name, index); !s) return s;
        if (name == "scan_interval") f.scan_interval = static_cast<rv::ScanInterval>(index);
        else f.begin_connector = static_cast<rv::BeginConnector>(index);
        return {};
    }
    if (name == "selected_event") {
        // Null takes the selection away, which no number could express, since 0 is itself an
        // index.
        if (v.is_null()) {
            f.selected_event.reset();
            return {};
        }
        std::uint32_t index = 0;
        if (auto s = read_u32(v, name, index); !s) return s;
        f.selected_event = index;
        return {};
    }
    if (name == "attenuation_by_wl") return read_table(v, name, f.attenuation_by_wl);
    if (name == "ior_by_wl") return read_table(v, name, f.ior_by_wl);
    if (name == "wavelengths") {
        if (!v.is_array()) return bad(name, "a list of [nm, ticked] pairs");
        // The rows are collected apart and moved in at the end, so a bad row leaves the form's
        // list untouched and a good list replaces it whole. [[1310, true], [1550, false]] becomes
        // two rows, the first one ticked.
        std::vector<rv::WavelengthRow> rows;
        for (const json& row : v) {
            if (!row.is_array() || row.size() != 2) return bad(name, "a list of [nm, ticked] pairs");
            rv::WavelengthRow r;
            if (auto s = read_u32(row[0], name, r.nm); !s) return s;
            if (auto s = read_bool(row[1], name, r.ticked); !s) return s;
            rows.push_back(r);
        }
        f.wavelengths = std::move(rows);
        return {};
    }
    if (name == "events") {
        if (!v.is_array()) return bad(name, "a list of objects");
        std::vector<rv::SynthEvent> events;
        for (const json& e : v) {
            // A fresh event for each element, so that a member left out falls back to its default
            // and not to the value of the event before.
            rv::SynthEvent ev;
            if (auto s = read_event(e, ev); !s) return s;
            events.push_back(ev);
        }
        f.events = std::move(events);
        return {};
    }
    return {};
}

// The file below `outdir` that a trace path names: its folders kept, "." and empty
// components dropped; refused when it is absolute or climbs out with "..".
rv::Result<fs::path> target_below(const fs::path& outdir, const std::string& trace_path) {
    if (trace_path.empty()) return rv::fail("a trace has no path");
    // Both slashes count as separators on every system, here and in the loop below, so a path is
    // split the same way wherever the probe runs.
    if (trace_path.front() == '/' || trace_path.front() == '\\')
        return rv::fail("trace path is absolute: " + trace_path);
    std::vector<std::string> parts;
    std::string part;
    // Ends the component collected in `part`. ".." takes back the last kept folder: "a/../b.sor"
    // ends as "b.sor", while "../b.sor" has nothing to take back and fails. Clearing `part` starts
    // the next component.
    auto flush = [&]() -> rv::Status {
        if (part == "..") {
            if (parts.empty()) return rv::fail("trace path climbs out of the output folder: " + trace_path);
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
        return {};
    };
    for (char c : trace_path) {
        if (c == '/' || c == '\\') {
            if (auto s = flush(); !s) return rv::fail(s.error());
        } else {
            part += c;
        }
    }
    // The last component has no slash behind it, so the loop has not ended it yet.
    if (auto s = flush(); !s) return rv::fail(s.error());
    // Paths such as "./" or "a/.." pass the loop but leave nothing to append, and the result would
    // be the output folder itself.
    if (parts.empty()) return rv::fail("trace path names no file: " + trace_path);
    fs::path out = outdir;
    for (const std::string& p : parts) out /= rv::utf8_path(p);
    return out;
}

// synth [FORM.json] OUTDIR: the Create-trace defaults (fixed clock, no device,
// no trace) with the form fields of FORM.json, validated as Start does, synthesized
// and written below OUTDIR.
rv::Result<nlohmann::ordered_json> synth(const std::vector<std::string>& args) {
    // The output folder is the last argument in both forms; args[0] is the form file only when
    // there are two.
    if (args.empty() || args.size() > 2) return rv::fail("usage: synth [FORM.json] OUTDIR");
    rv::CreateTraceForm form = rv::create_trace_defaults(std::nullopt, nullptr, FIXED_CLOCK);
    if (args.size() == 2) {
        auto text = rv::read_file(args[0]);
        if (!text) return rv::fail(args[0] + ": " + text.error());
        // The final false turns exceptions off: malformed text gives a discarded value, which the
        // next line turns into an ordinary failure.
        const json doc = json::parse(text->begin(), text->end(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return rv::fail(args[0] + ": not a JSON object");
        // The members come sorted by name, not in the order of the file. That makes no difference,
        // because each name sets a field of its own.
        for (const auto& [name, value] : doc.items()) {
            if (auto s = apply_member(form, name, value); !s) return rv::fail(s.error());
        }
    }
    auto params = rv::start_create_trace(form);
    if (!params) return rv::fail(params.error());
    // The parameters are moved out, so `params` must not be used after this.
    const std::vector<rv::Trace> traces = rv::synthesize(std::move(*params));

    const fs::path outdir = rv::utf8_path(args.back());
    std::vector<fs::path> targets;
    // Holds the cleaned paths, so "a/x.sor" and "a/./x.sor" count as the same file and the second
    // is refused instead of replacing the first.
    std::set<fs::path> seen;
    for (const rv::Trace& t : traces) {
        auto target = target_below(outdir, t.path);
        if (!target) return rv::fail(target.error());
        if (!seen.insert(*target).second)
            return rv::fail("two traces would be written to " + rv::utf8_text(*target));
        // targets[i] belongs to traces[i]; the writing loop relies on both having the same order
        // and length.
        targets.push_back(*target);
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < traces.size(); ++i) {
        std::error_code ec;
        // A folder that already exists is no error, and with `ec` a failure is reported there
        // instead of thrown.
        fs::create_directories(targets[i].parent_path(), ec);
        if (ec) return rv::fail(rv::utf8_text(targets[i].parent_path()) + ": " + ec.message());
        const std::string target = rv::utf8_text(targets[i]);
        const auto bytes = rv::write_sor(traces[i]);
        if (!bytes) return rv::fail(target + ": " + bytes.error());
        // A failure here or above ends the command at once; files written for earlier traces stay
        // where they are.
        if (auto s = rv::write_file_atomic(target, *bytes); !s) return rv::fail(target + ": " + s.error());
        // Dumps the trace held in memory, not the file read back, and without the full sample
        // list.
        list.push_back(rv::probe::dump_trace(traces[i], false));
    }
    nlohmann::ordered_json out;
    out["ok"] = true;
    out["traces"] = std::move(list);
    return out;
}

// The registration runs while static objects are initialised, before main looks the command up.
RV_PROBE_COMMAND("synth", "synth [FORM.json] OUTDIR", synth);

}  // namespace
