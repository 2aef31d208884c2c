#include "core/fileio/fileio.h"
#include "core/formats/open_trace.h"
#include "core/sr4731/write_sor.h"
#include "tests/probe/dump.h"
#include "tests/probe/probe.h"

namespace {

// rewrite IN OUT: the trace opened from IN, written to OUT as the program's own
// SOR file, then OUT opened again; prints what was read back.
rv::Result<nlohmann::ordered_json> rewrite(const std::vector<std::string>& args) {
    if (args.size() != 2) return rv::fail("usage: rewrite IN OUT");
    auto trace = rv::open_trace(args[0]);
    if (!trace) return rv::fail(trace.error());
    const auto bytes = rv::write_sor(*trace);
    if (!bytes) return rv::fail("cannot write " + args[1] + ": " + bytes.error());
    if (auto written = rv::write_file_atomic(args[1], *bytes); !written) {
        return rv::fail("cannot write " + args[1] + ": " + written.error());
    }
    auto back = rv::open_trace(args[1]);
    if (!back) return rv::fail(back.error());
    nlohmann::ordered_json out;
    out["ok"] = true;
    out["bytes_written"] = bytes->size();
    out["trace"] = rv::probe::dump_trace(*back, false);
    return out;
}

RV_PROBE_COMMAND("rewrite", "rewrite IN OUT", rewrite);

}  // namespace
