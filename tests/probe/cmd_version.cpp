#include "tests/probe/probe.h"

namespace {

rv::Result<nlohmann::ordered_json> version(const std::vector<std::string>&) {
    nlohmann::ordered_json out;
    out["ok"] = true;
    out["probe"] = "trace_probe";
    out["version"] = "0.2.0";
    return out;
}

RV_PROBE_COMMAND("version", "version", version);

}  // namespace
