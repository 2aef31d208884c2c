#pragma once
// The XLSX workbook report: one worksheet per trace with parameters, summary,
// the chart picture and the event table, packed as stored ZIP entries.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/trace.h"
#include "core/report/zip.h"
#include "core/result.h"

namespace rv {

// & < > " become entities; characters XML 1.0 forbids (most controls,
// U+FFFE, U+FFFF) and bytes that are not UTF-8 are dropped or replaced by U+FFFD.
std::string xml_escape(std::string_view text);
// xml_escape, and the apostrophe becomes &apos;.
std::string xml_escape_attr(std::string_view text);

// "A1" style reference; row and col count from 1.
std::string cell_ref(std::uint32_t row, std::uint32_t col);
std::string inline_string_cell(const std::string& ref, std::string_view text, int style);
std::string bordered_string_cell(std::uint32_t row, std::uint32_t col, std::string_view text);
// Style 3 and a whole value: its integer digits; otherwise the shortest plain
// decimal. A value that is not finite leaves the styled cell without a value.
std::string number_cell(std::uint32_t row, std::uint32_t col, double value, int style);
std::string empty_styled_cell(std::uint32_t row, std::uint32_t col);

// The worksheet XML of one trace.
std::string report_sheet_xml(const Trace& trace);
// The content-types part for n worksheets.
std::string content_types_xml(std::size_t n);
// * / : ? [ \ ], controls and characters XML forbids become "_"; blank gives
// "Trace {n}"; at most 31 characters.
std::string sanitize_sheet_name(std::string_view name, std::size_t n);

// The package of the single-trace workbook (one sheet named after the trace).
std::vector<ZipEntry> trace_workbook_entries(const Trace& trace);
// The package with one sheet per trace in order, sheet names made unique.
std::vector<ZipEntry> all_traces_workbook_entries(std::span<const Trace> traces);

// Build and write_zip the workbooks; fail with the operating system's error text.
Status write_trace_workbook(const std::string& path, const Trace& trace);
Status write_all_traces_workbook(const std::string& path, std::span<const Trace> traces);

}  // namespace rv
