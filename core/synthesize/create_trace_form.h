#pragma once
// The Create-trace dialog's state and its fresh defaults. The dialog edits the
// form in place each frame; validation reads it; Start converts it (synth_params.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/model/trace.h"

namespace rv {

// One planned event along the fibre; a reflection makes it reflective.
struct SynthEvent {
    double position_m = 0.0;
    double loss_db = 0.0;
    std::optional<double> reflection_db;

    friend bool operator==(const SynthEvent&, const SynthEvent&) = default;
};

// Step between the timestamps of successive traces, stored as an index.
// Other stored values are possible and are read as UpTo60.
enum class ScanInterval : std::uint32_t {
    UpTo60 = 0,   // "0-60 s"
    Every30 = 1,  // "30 s"
    Every60 = 2,  // "60 s"
    UpTo120 = 3,  // "0-120 s"
};

// The launch connector, stored as an index; other values are read as Upc.
enum class BeginConnector : std::uint32_t {
    Upc = 0,   // "UPC (Blue)"
    Apc = 1,   // "APC (Green)"
    Tune = 2,  // "Tune, dB"
};

// The wavelengths (nm) of the form's rows and of its attenuation and index tables.
inline constexpr std::array<std::uint32_t, 4> FORM_WAVELENGTHS = {1310, 1550, 1625, 1650};

// One row of the Wavelength group.
struct WavelengthRow {
    std::uint32_t nm = 0;
    bool ticked = false;

    friend bool operator==(const WavelengthRow&, const WavelengthRow&) = default;
};

struct CreateTraceForm {
    std::optional<std::size_t> selected_event;  // row of `events`
    std::vector<WavelengthRow> wavelengths{{1310, false}, {1550, true}, {1625, false}, {1650, false}};
    std::vector<SynthEvent> events;
    std::string date;  // "dd/mm/yyyy"
    std::string time;  // "hh:mm:ss"
    std::string cable_id;
    std::string fiber_id;
    std::string supplier;
    std::string otdr_model = "AQ1000";
    std::string otdr_serial;
    std::string module;
    std::string module_serial;
    std::string software;
    std::string comment;
    std::string file_template = "Trace_001_1550.sor";
    std::string job_begin;
    std::string job_end;
    std::string job_operator;
    std::string job_cable_code;
    std::string job_name;
    std::string job_customer;
    std::string error;  // shown under the tabs after a refused Start
    std::map<std::uint32_t, double> attenuation_by_wl{{1310, 0.32}, {1550, 0.18}, {1625, 0.20}, {1650, 0.20}};
    std::map<std::uint32_t, double> ior_by_wl{{1310, 1.4677}, {1550, 1.4682}, {1625, 1.4686}, {1650, 1.4686}};
    double range_m = 2000.0;
    double pulse_ns = 20.0;
    double length_m = 100.0;
    double new_event_position_m = 0.0;
    double new_event_loss_db = 0.1;
    double new_event_reflection_db = -40.0;
    double buffer_m = 1000.0;
    ScanInterval scan_interval = ScanInterval::UpTo60;
    double orl_db = 30.0;
    double scan_time_s = 30.0;
    BeginConnector begin_connector = BeginConnector::Upc;
    double tune_loss_db = 0.5;
    std::uint32_t number = 1;
    std::uint32_t renumber_from = 0;
    std::uint32_t repetitions = 20000;
    bool open = false;
    bool multimode = false;
    bool new_event_reflective = false;
    bool buffer_enabled = false;
    bool set_repetitions = false;
    bool set_orl = false;
    bool set_scan_time = false;
    bool ghost = false;
    bool fiber_break = true;

    friend bool operator==(const CreateTraceForm&, const CreateTraceForm&) = default;
};

// The identity texts of one configured OTDR device. Core cannot see the
// application's settings type, so the caller copies the first device's
// `name`, `serial`, `module`, `module_serial` and `software` into this record.
struct OtdrIdentity {
    std::string name;
    std::string serial;
    std::string module;
    std::string module_serial;
    std::string software;
};

// A fresh form: fixed defaults, `open` false, date and time of `now_unix_s`
// (seconds since 1970-01-01 UTC; earlier times count as 1970-01-01 00:00:00) as
// UTC texts. OTDR texts from `first_device` when given (supplier empty), else
// from the selected trace's header (with its supplier), else model "AQ1000".
CreateTraceForm create_trace_defaults(const std::optional<OtdrIdentity>& first_device,
                                      const Trace* selected_trace, std::int64_t now_unix_s);

// Iterator step: from row `pos` on, finds the next ticked row, leaves `pos` just
// past it and gives its wavelength; nothing (pos at the end) when none is left.
std::optional<std::uint32_t> next_checked_wavelength(const std::vector<WavelengthRow>& rows,
                                                     std::size_t& pos);

// The ticked wavelengths in row order.
std::vector<std::uint32_t> checked_wavelengths(const CreateTraceForm& form);

}  // namespace rv
