#pragma once
// Paths, fibre IDs, dates and times of the traces of one synthesis call, so that
// a batch reads like numbered fibres measured one after another.
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>

#include "core/synthesize/synth_params.h"

namespace rv {

// The path template rewritten for wavelength `w` (used for every wavelength of a
// call that names at least one): the first free-standing known wavelength in the file name
// becomes w, else "_w" is added to the stem; the folder is kept.
std::string template_for_wavelength(const std::string& file_template, std::int32_t default_wavelength,
                                    std::int32_t w);

// Fibre number of trace p: max(renumber_from, 1) + p, stopping at 4294967295.
std::uint32_t fiber_number(std::uint32_t renumber_from, std::uint32_t p);

// Path of trace p: every "001" becomes the three-digit fibre number, else with
// several traces "_n" is added to the stem; empty for an empty template.
std::string trace_path(const std::string& file_template, std::uint32_t number,
                       std::uint32_t renumber_from, std::uint32_t p);

// Fibre ID of trace p at wavelength w (see fiber_number for the numbering).
std::string trace_fiber_id(const std::string& fiber_id, std::uint32_t number, std::uint32_t renumber_from,
                           std::uint32_t p, std::int32_t w);

// Step k (k >= 1) between the timestamps of traces k - 1 and k, in whole seconds.
std::uint64_t timestamp_step(double interval_min_s, double interval_max_s, std::uint64_t seed,
                             std::uint64_t k);

struct DateTimeText {
    std::string date;
    std::string time;
};

// Date and time `offset_s` seconds after the (valid) `date` and `time`, written
// anew: "hh:mm:ss", the date year first ("yyyy-mm-dd") when the input starts with
// four digits or contains "-", else "dd/mm/yyyy". The first trace keeps its texts
// as typed and does not come here.
DateTimeText advance_date_time(const std::string& date, const std::string& time, std::uint64_t offset_s);

// Path parts as the templates use them; both "/" and "\" separate components.
struct PathParts {
    bool has_file_name = false;  // false for "" or a last component ".."
    std::string parent;          // the text before the last component (keeps its separator)
    std::string file_name;
    std::string stem;
    std::optional<std::string> extension;
};
PathParts path_parts(std::string_view text);

}  // namespace rv
