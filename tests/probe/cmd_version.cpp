/*
 * Answers the version command with the probe's name and rv::VERSION, whatever arguments it is
 * given.
 */
#include "src/app/version.h"
#include "tests/probe/probe.h"

namespace {

rv::Result<nlohmann::ordered_json> version(const std::vector<std::string>&) {
    nlohmann::ordered_json out;
    out["ok"] = true;
    out["probe"] = "trace_probe";
    out["version"] = std::string(rv::VERSION);
    return out;
}

RV_PROBE_COMMAND("version", "version", version);

}  // namespace
