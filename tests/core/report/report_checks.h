#pragma once
// Structural checks on the documents the report writers produce.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/trace.h"
#include "core/report/chart_common.h"

namespace rv::test {

// The cross-reference table points at every object header, startxref at the
// table, every stream's /Length matches its bytes and the page tree has `pages` kids.
void expect_pdf_structure(const std::string& doc, std::size_t pages);

// The content streams of a document's pages, in order.
std::vector<std::string> pdf_page_contents(const std::string& doc);

// The text is well-formed UTF-8 with no character XML 1.0 forbids.
void expect_xml_text_clean(std::string_view xml, const std::string& what);

// The content stream with every "(...) Tj" operand removed: only operators and numbers remain.
std::string without_string_operands(const std::string& content);

// Counts non-overlapping occurrences.
std::size_t count_of(std::string_view hay, std::string_view needle);

// A text a content stream shows: its Td origin (bottom-up), the size and weight of
// its Tf, and the string operand without its escapes (WinAnsi bytes).
struct PdfText {
    double x = 0.0, y = 0.0, size = 0.0;
    bool bold = false;
    std::string bytes;
};

// What a content stream draws, in PDF's bottom-up space: the points of its paths
// ("m", "l"), the corners of its rectangles ("re") and its texts.
struct PdfDrawing {
    std::vector<PlotPoint> points;
    std::vector<PdfText> texts;
};
PdfDrawing pdf_drawing(const std::string& content);

// The points of the content's paths and rectangles, bottom-up.
std::vector<PlotPoint> pdf_path_points(const std::string& content);

// The WinAnsi bytes of a string operand as the UTF-8 text they show.
std::string winansi_to_utf8(std::string_view bytes);

// Where a text of the content stream ends on the right: its origin plus its width in
// its font (text_width_pt).
double right_end(const PdfText& text);

// Every point and every text (from its origin to its right end and up by its size)
// lies on the A4 page.
void expect_on_page(const std::string& content, const std::string& what);

// Trace with the given samples, spacing and range; no events.
Trace trace_with_samples(std::vector<double> samples, double spacing_m = 0.64, double range_m = 0.0);

}  // namespace rv::test
