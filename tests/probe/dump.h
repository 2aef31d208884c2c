#pragma once
// The JSON picture of a Trace that trace_probe subcommands print.
#include <nlohmann/json.hpp>

#include "core/model/trace.h"

namespace rv::probe {

// Every header field under its own name (absent optionals and non-finite numbers as
// null, job_info as an object), format, path, modified, list_index, file_bytes_len
// (null without file bytes), samples_count, samples_min, samples_max (null without
// samples), samples_first and samples_last (up to five each), and events (sample_index,
// kind "start"/"splice"/"reflective"/"end"/"other", loss_db, reflectance_db,
// slope_db_km, number, comment), end_to_end (begin_index, end_index, length_m, loss_db,
// attenuation_db_km of measure_end_to_end), checksum ("ok" or "not verified", as
// checksum_ok); with `with_samples` also "samples", the full list.
nlohmann::ordered_json dump_trace(const Trace& trace, bool with_samples);

}  // namespace rv::probe
