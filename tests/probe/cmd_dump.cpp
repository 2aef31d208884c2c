/*
 * Opens one trace file and gives its content back as JSON, with the samples on request.
 */
#include "core/formats/open_trace.h"
#include "tests/probe/dump.h"
#include "tests/probe/probe.h"

namespace {

// dump PATH [--samples]: the trace open_trace reads from PATH.
rv::Result<nlohmann::ordered_json> dump(const std::vector<std::string>& args) {
    std::string path;
    bool with_samples = false;
    for (const std::string& a : args) {
        // The option may stand before or after the path. The first other argument becomes PATH,
        // and a second one is refused with the usage text.
        if (a == "--samples") {
            with_samples = true;
        } else if (path.empty()) {
            path = a;
        } else {
            return rv::fail("usage: dump PATH [--samples]");
        }
    }
    if (path.empty()) return rv::fail("usage: dump PATH [--samples]");
    auto trace = rv::open_trace(path);
    if (!trace) return rv::fail(trace.error());
    nlohmann::ordered_json out;
    out["ok"] = true;
    out["trace"] = rv::probe::dump_trace(*trace, with_samples);
    return out;
}

RV_PROBE_COMMAND("dump", "dump PATH [--samples]", dump);

}  // namespace
