#pragma once
// One OTDR reflectogram in memory: header, sample levels, key events and where
// the trace came from. Plain value types; copies are deep (the sample buffer and
// the file bytes are shared until written, which a caller cannot observe).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/samples.h"
#include "core/model/zero_point.h"

namespace rv {

enum class EventKind : std::uint8_t {
    Start = 0,       // begin of fibre
    Splice = 1,      // non-reflective loss
    Reflective = 2,
    End = 3,         // end of fibre
    Other = 4,
};

struct TraceEvent {
    std::optional<double> reflectance_db;  // absent for a non-reflective event
    std::optional<double> slope_db_km;     // slope of the section before the event
    std::string comment;
    std::uint64_t sample_index = 0;  // its distance: sample_distance_m (core/edit/trace_ops.h)
    double loss_db = 0.0;
    std::uint32_t number = 0;  // 0: none; the writer renumbers
    EventKind kind = EventKind::Splice;

    friend bool operator==(const TraceEvent&, const TraceEvent&) = default;
};

// The 34 acquisition and identification fields, in their canonical order.
struct TraceHeader {
    std::optional<double> tune_db;
    std::optional<double> orl_db;
    std::optional<double> scan_time_s;
    std::string date;  // as parse_date accepts, e.g. "01/01/2025"
    std::string time;  // as parse_time accepts, e.g. "00:00:00"
    std::string fiber_id;
    std::string cable_id;
    std::string source_vendor;
    std::string supplier;
    std::string otdr_model;
    std::string otdr_serial;
    std::string module;
    std::string software;
    std::string other;
    std::string fiber_type = "single";
    std::string connector_begin = "upc";
    std::string connector_end = "fiber_break";
    std::string module_serial;
    std::optional<std::uint32_t> repetitions;
    double pulse_width_ns = 10.0;
    double sample_spacing_m = 0.64;
    std::uint64_t number_of_data_pts = 0;
    double index_of_refraction = 1.4682;
    double backscatter_coeff_db = -81.5;
    double acquisition_range_m = 0.0;
    double attenuation_db_km = 0.0;
    std::map<std::string, std::string> job_info;  // keys ordered by bytes
    std::int32_t wavelength_nm = 1550;
    std::uint32_t timestamp = 0;  // seconds since 1970; 0: none given
    std::uint32_t noise_floor_level = 0;
    std::uint32_t noise_floor_scale = 0;
    std::uint32_t scaling_factor = 0;
    std::uint32_t number_of_traces = 0;
    bool ghost = false;

    friend bool operator==(const TraceHeader&, const TraceHeader&) = default;
};

using Bytes = std::vector<std::uint8_t>;

struct Trace {
    TraceHeader header;
    Samples samples;
    std::vector<TraceEvent> events;  // file order after reading; see sort_events_by_index
    ZeroPoint zero;                  // where the fibre starts: distances count from there
    std::string format = "sor";      // or the lower-cased vendor extension
    std::string path;                // as opened, last saved, or generated; may be empty
    // The whole file as read; null when absent. Immutable once read, so copies share it.
    std::shared_ptr<const Bytes> file_bytes;
    std::uint64_t list_index = 0;
    bool modified = false;
    // Set by the reader: the file bytes carry a Cksum value that a known CRC-16
    // variant gives (core/sr4731/checksum.h).
    bool checksum_verified = false;

    Trace() = default;
    // Trace::new: format "sor", no path, no file bytes, list index 0, unmodified.
    Trace(TraceHeader h, Samples s, std::vector<TraceEvent> e)
        : header(std::move(h)), samples(std::move(s)), events(std::move(e)) {}

    // A deep copy without file bytes, marked modified (Clone trace, Duplicate).
    Trace detached_copy() const;

    // Sample index of the end of the fibre: first End event limited to the last
    // sample, else the last sample; 0 without samples.
    std::uint64_t end_of_fiber_index() const;

    friend bool operator==(const Trace&, const Trace&);
};

// The key text of a kind: "start", "splice", "reflective", "end", "other"
// (a value outside the enum is "other"). Shown in the event table and dialog.
std::string_view event_kind_key(EventKind kind);

// Sample i when 0 <= i < size, else nothing.
std::optional<double> sample_at(const Samples& samples, std::int64_t index);

}  // namespace rv
