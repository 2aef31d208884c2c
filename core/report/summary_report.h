#pragma once
// The one-page "OTDR Report" of a trace: parameters, end-to-end summary, a
// vector chart with the events and the event table (as many rows as fit).
#include <string>

#include "core/model/trace.h"

namespace rv {

// The content stream of the trace's summary page; hand one or more to
// assemble_pdf. Never fails.
std::string summary_report_page(const Trace& trace);

}  // namespace rv
