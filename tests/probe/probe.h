#pragma once
// trace_probe: subcommands that print one JSON object on standard output and
// exit 0 on success, or print {"ok":false,"error":"..."} and exit 1.
// Each subcommand lives in its own file and registers itself with RV_PROBE_COMMAND.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace rv::probe {

// A subcommand takes its arguments (without the subcommand's name) and gives
// the JSON to print; a failure message becomes the error envelope.
using Handler = std::function<Result<nlohmann::ordered_json>(const std::vector<std::string>& args)>;

bool register_command(const std::string& name, const std::string& usage, Handler handler);

}  // namespace rv::probe

#define RV_PROBE_CONCAT2(a, b) a##b
#define RV_PROBE_CONCAT(a, b) RV_PROBE_CONCAT2(a, b)
#define RV_PROBE_COMMAND(name, usage, handler) \
    static const bool RV_PROBE_CONCAT(rv_probe_registered_, __LINE__) = ::rv::probe::register_command(name, usage, handler)
