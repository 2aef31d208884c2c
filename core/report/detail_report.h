#pragma once
// The multi-page detail report of one trace: title, framed chart, every
// acquisition parameter and every event, with continuation pages.
#include <string>
#include <string_view>

#include "core/model/trace.h"
#include "core/result.h"

namespace rv {

// Builds the detail report and writes it to path in one piece (atomically).
// Fails with the operating system's error text; no file is left then.
Status detail_report_pdf(const Trace& trace, const std::string& path);

// The whole detail report document, as detail_report_pdf writes it.
std::string detail_report_bytes(const Trace& trace);

// The text, or "—" when it is empty.
std::string text_or_dash(std::string_view text);

// The event table's column titles at y and the rule below them.
void detail_table_header_row(std::string& content, double y);

}  // namespace rv
