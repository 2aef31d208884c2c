/*
 * Builds a spreadsheet workbook as a list of zip entries and hands it to write_zip. The parts are
 * XML put together as text, except the chart, which is a PNG. They find one another by numbers
 * that have to agree: trace i gives sheet i, drawing i and image i, and the workbook, its
 * relationships and the content types count in the same order. Cells name their look by a position
 * in the list that styles_xml writes, so the cell helpers and that list change together.
 */
#include "core/report/xlsx.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "core/datetime/datetime.h"
#include "core/edit/trace_ops.h"
#include "core/measure/measure.h"
#include "core/report/chart_png.h"
#include "core/report/report_text.h"
#include "core/report/text_codec.h"

namespace rv {

namespace {

const char* const XML_DECL = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const NS_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace of the r: attributes and, with a slash and a word such as
// "worksheet" added, as the type of a relationship.
const char* const NS_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const NS_PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships";

// Works on decoded characters, not bytes, so a multi-byte character is kept or dropped whole. The
// apostrophe is replaced only for attributes; in element text it stays as it is.
std::string escape(std::string_view text, bool attr) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : decode_utf8(text)) {
        if (!xml_char_allowed(c)) continue;  // no escape can make these legal XML
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'':
            if (attr) out += "&apos;";
            else out += '\'';
            break;
        default: append_utf8(out, c); break;
        }
    }
    return out;
}

Bytes to_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Ids follow the position in the list: the first entry is rId1. Other parts use these ids, so the
// order of the list matters. Types and targets are written unescaped and have to be texts that
// need no escaping.
std::string relationships(const std::vector<std::pair<std::string, std::string>>& rels_type_target) {
    std::string out = XML_DECL;
    out += fmt::format("<Relationships xmlns=\"{}\">\n", NS_PKG_REL);
    for (std::size_t i = 0; i < rels_type_target.size(); ++i) {
        out += fmt::format("<Relationship Id=\"rId{}\" Type=\"{}/{}\" Target=\"{}\"/>\n", i + 1, NS_REL,
                           rels_type_target[i].first, rels_type_target[i].second);
    }
    out += "</Relationships>";
    return out;
}

// The name at index 0 gets sheetId 1 and rId1, which workbook_rels_xml points at
// worksheets/sheet1.xml. Names have to arrive cleaned, cut to length and distinct; only the XML
// escaping happens here.
std::string workbook_xml(const std::vector<std::string>& names) {
    std::string out = XML_DECL;
    out += fmt::format("<workbook xmlns=\"{}\" xmlns:r=\"{}\"><sheets>", NS_MAIN, NS_REL);
    for (std::size_t i = 0; i < names.size(); ++i) {
        out += fmt::format("<sheet name=\"{}\" sheetId=\"{}\" r:id=\"rId{}\"/>", xml_escape_attr(names[i]), i + 1, i + 1);
    }
    out += "</sheets></workbook>";
    return out;
}

std::string workbook_rels_xml(std::size_t n) {
    std::vector<std::pair<std::string, std::string>> rels;
    for (std::size_t i = 1; i <= n; ++i) rels.emplace_back("worksheet", fmt::format("worksheets/sheet{}.xml", i));
    // Styles come last so that the sheets keep the ids from rId1 on: with two sheets the styles
    // get rId3. Put first, they would shift every sheet's id by one.
    rels.emplace_back("styles", "styles.xml");
    return relationships(rels);
}

std::string styles_xml() {
    std::string out = XML_DECL;
    out += fmt::format("<styleSheet xmlns=\"{}\">", NS_MAIN);
    out += "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/>"
           "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/></numFmts>";
    out += "<fonts count=\"3\"><font><sz val=\"10\"/><name val=\"Arial\"/></font>"
           "<font><b/><sz val=\"16\"/><name val=\"Arial\"/></font>"
           "<font><b/><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>";
    // Spreadsheet programs reserve the first two fills for these patterns, so both are listed
    // although the styles below use only the first.
    out += "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>";
    out += "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "<border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\"><color auto=\"1\"/></right>"
           "<top style=\"thin\"><color auto=\"1\"/></top><bottom style=\"thin\"><color auto=\"1\"/></bottom>"
           "<diagonal/></border></borders>";
    out += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    // A cell's s attribute is a position in this list: 0 plain, 1 the large title, 2 headings, 3
    // bordered, 4 bordered with three decimals, 5 bordered with two, 6 bordered for empty cells.
    // New styles belong at the end, with the count raised, since one put in between would change
    // the look of existing cells.
    out += "<cellXfs count=\"7\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyAlignment=\"1\">"
           "<alignment horizontal=\"center\"/></xf>"
           "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyAlignment=\"1\">"
           "<alignment horizontal=\"center\"/></xf>"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" applyBorder=\"1\"/>"
           "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" applyBorder=\"1\"/>"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\"/>"
           "</cellXfs>";
    out += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    out += "</styleSheet>";
    return out;
}

// Anchor rows and columns count from 0, cell references from 1. Row 21 is therefore sheet row 22,
// just below the "Trace OTDR" heading, and the end point is the top left corner of G38. The
// picture covers A22 to F37, clear of the "Event Table" heading in row 39.
std::string drawing_xml() {
    std::string out = XML_DECL;
    out += "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
           "<xdr:twoCellAnchor editAs=\"oneCell\">"
           "<xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>21</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
           "<xdr:to><xdr:col>6</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>37</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>"
           "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Image 1\"/>"
           "<xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>";
    // The text can be the same for each sheet, because rId1 is looked up in the drawing's own
    // relationships, which name that sheet's image.
    out += fmt::format("<xdr:blipFill><a:blip xmlns:r=\"{}\" r:embed=\"rId1\"/>", NS_REL);
    out += "<a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
           "<xdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
           "<xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";
    return out;
}

// The parts of sheet i (from 1) for one trace, in package order.
void append_sheet_parts(std::vector<ZipEntry>& entries, const Trace& trace, std::size_t i) {
    entries.push_back({fmt::format("xl/worksheets/sheet{}.xml", i), to_bytes(report_sheet_xml(trace))});
    // Targets are relative to the folder of the part that owns the relationships, so "../drawings"
    // leads from xl/worksheets to xl/drawings. The single entry becomes rId1, the id used by the
    // sheet's drawing element.
    entries.push_back({fmt::format("xl/worksheets/_rels/sheet{}.xml.rels", i),
                       to_bytes(relationships({{"drawing", fmt::format("../drawings/drawing{}.xml", i)}}))});
    entries.push_back({fmt::format("xl/drawings/drawing{}.xml", i), to_bytes(drawing_xml())});
    entries.push_back({fmt::format("xl/drawings/_rels/drawing{}.xml.rels", i),
                       to_bytes(relationships({{"image", fmt::format("../media/image{}.png", i)}}))});
    entries.push_back({fmt::format("xl/media/image{}.png", i), render_chart_png(trace)});
}

std::string root_rels_xml() { return relationships({{"officeDocument", "xl/workbook.xml"}}); }

// The first n characters of a text.
std::string first_chars(std::string_view text, std::size_t n) {
    const auto chars = decode_utf8(text);
    std::string out;
    for (std::size_t i = 0; i < chars.size() && i < n; ++i) append_utf8(out, chars[i]);
    return out;
}

// Names stay in trace order, since the position of a name decides which sheet it labels.
std::vector<std::string> unique_sheet_names(std::span<const Trace> traces) {
    std::vector<std::string> names;
    // Spreadsheet programs treat sheet names that differ only in letter case as
    // the same, so names are compared case-folded.
    std::set<std::string> taken;
    for (std::size_t i = 0; i < traces.size(); ++i) {
        std::string candidate = sanitize_sheet_name(report_name(traces[i]), i + 1);
        // Counting starts at 2: "a.sor" followed by "A.sor" gives "a.sor" and "A.sor (2)". A
        // repeated name of 31 characters keeps its first 27 and gains the four of " (2)"; from 10
        // on the suffix is five long and 26 are kept.
        for (std::size_t counter = 2; taken.contains(ascii_lower(candidate)); ++counter) {
            const std::string suffix = fmt::format(" ({})", counter);
            // Keep the name within the 31 characters a sheet name may have.
            candidate = first_chars(candidate, std::min<std::size_t>(27, 31 - suffix.size())) + suffix;
        }
        taken.insert(ascii_lower(candidate));
        names.push_back(candidate);
    }
    return names;
}

}  // namespace

std::string xml_escape(std::string_view text) { return escape(text, false); }
std::string xml_escape_attr(std::string_view text) { return escape(text, true); }

// Column letters are a base 26 without a zero digit, hence the c - 1 in both steps. Column 28
// gives B from 27 % 26 = 1, then A from 27 / 26 = 1, so "AB"; column 26 ends after "Z". Rows and
// columns count from 1.
std::string cell_ref(std::uint32_t row, std::uint32_t col) {
    std::string letters;
    for (std::uint32_t c = col; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + fmt::format("{}", row);
}

// Keeps the text in the cell itself, so the workbook needs no table of shared strings. The
// reference is written unescaped, as cell_ref makes it.
std::string inline_string_cell(const std::string& ref, std::string_view text, int style) {
    std::string out = fmt::format("<c r=\"{}\"", ref);
    if (style != 0) out += fmt::format(" s=\"{}\"", style);
    out += " t=\"inlineStr\"><is><t";
    // Without this attribute a reader may drop the spaces at either end of the text.
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) out += " xml:space=\"preserve\"";
    out += '>';
    out += xml_escape(text);
    out += "</t></is></c>";
    return out;
}

std::string bordered_string_cell(std::uint32_t row, std::uint32_t col, std::string_view text) {
    return inline_string_cell(cell_ref(row, col), text, 3);
}

// The value is stored unrounded and only its display is rounded: 12.34567 with style 4 stays so in
// the file and appears as 12.346. Whole numbers in style 3 are written without decimals, and the
// comparison with 0.0 there turns negative zero into a plain 0.
std::string number_cell(std::uint32_t row, std::uint32_t col, double value, int style) {
    const std::string head = fmt::format("<c r=\"{}\" s=\"{}\"", cell_ref(row, col), style);
    // A spreadsheet refuses NaN or infinity as a cell value; the cell stays empty.
    if (!std::isfinite(value)) return head + "/>";
    const std::string text = (style == 3 && value == std::trunc(value))
                                 ? fmt::format("{:.0f}", value == 0.0 ? 0.0 : value)
                                 : plain_decimal(value);
    return head + "><v>" + text + "</v></c>";
}

// Style 6 keeps the border, so a missing value leaves no gap in the table's grid.
std::string empty_styled_cell(std::uint32_t row, std::uint32_t col) {
    return fmt::format("<c r=\"{}\" s=\"6\"/>", cell_ref(row, col));
}

// Collects finished cells in a map by row, then writes them out. The layout is fixed down to the
// table titles in row 40; events follow from row 41, one row each. Nothing lies below them, so
// unlike the PDF page the list needs no limit.
std::string report_sheet_xml(const Trace& t) {
    const auto& h = t.header;
    const EndToEndMeasurement m = measure_end_to_end(t);
    std::map<std::uint32_t, std::vector<std::pair<std::uint32_t, std::string>>> rows;
    auto put = [&](std::uint32_t row, std::uint32_t col, std::string xml) { rows[row].emplace_back(col, std::move(xml)); };
    auto text = [&](std::uint32_t row, std::uint32_t col, std::string_view s, int style = 0) {
        put(row, col, inline_string_cell(cell_ref(row, col), s, style));
    };
    constexpr std::uint32_t A = 1, B = 2, C = 3, D = 4, E = 5, F = 6;
    text(2, B, "Report OTDR", 1);
    text(4, C, "Parameters", 2);
    text(5, A, "Begin: " + job_info_value(t, "Begin"));
    text(6, A, "Cable: " + h.cable_id);
    text(7, A, fmt::format("Range: {:.3f} km", h.acquisition_range_m / 1000.0));
    text(8, A, fmt::format("Wavelength: {} nm ({})", h.wavelength_nm, fiber_type_label(h.fiber_type)));
    text(9, A, "Loss Threshold: 0.10 dB");
    text(10, A, "Date: " + report_date_time(t));
    text(11, A, fmt::format("OTDR: {} S/N: {}", h.otdr_model, h.otdr_serial));
    text(12, A, fmt::format("Module: {} S/N: {}", h.module, h.module_serial));
    text(13, A, "Customer: " + job_info_value(t, "Customer"));
    text(14, A, "Supplier: " + h.supplier);
    text(15, A, "Comment: " + h.other);
    text(5, D, "End: " + job_info_value(t, "End"));
    text(6, D, "Fiber: " + h.fiber_id);
    text(7, D, fmt::format("Pulse Width: {} ns", format_number(h.pulse_width_ns)));
    text(8, D, fmt::format("Refractive index: {:.5f}", h.index_of_refraction));
    text(9, D, "Refl. Threshold: -55.00 dB");
    text(10, D, "File: " + report_name(t));
    text(13, D, "Job Name: " + job_info_value(t, "Job Name"));
    text(17, C, "Summary", 2);
    text(18, A, fmt::format("Fiber Length: {:.3f} km", m.length_m / 1000.0));
    text(18, D, fmt::format("Total Loss: {:.3f} dB", m.loss_db));
    text(19, A, fmt::format("Attenuation: {:.3f} dB/km", m.attenuation_db_km));
    text(21, C, "Trace OTDR", 2);
    text(39, C, "Event Table", 2);
    const char* titles[] = {"\xE2\x84\x96", "Type", "Distance, km", "Loss, dB", "Reflection, dB", "Attenuation, dB/km"};
    for (std::uint32_t col = A; col <= F; ++col) put(40, col, bordered_string_cell(40, col, titles[col - 1]));

    std::uint32_t r = 41;
    for (const auto& e : t.events) {
        put(r, A, number_cell(r, A, r - 40, 3));
        put(r, B, bordered_string_cell(r, B, event_kind_label(e.kind)));
        put(r, C, number_cell(r, C, sample_distance_m(t, e.sample_index) / 1000.0, 4));
        // An end event with a loss of exactly 0 gets an empty cell, where the PDF table shows
        // dashes; a 0 on another kind is written as a number.
        put(r, D, e.kind == EventKind::End && e.loss_db == 0.0 ? empty_styled_cell(r, D) : number_cell(r, D, e.loss_db, 4));
        put(r, E, e.reflectance_db ? number_cell(r, E, *e.reflectance_db, 5) : empty_styled_cell(r, E));
        put(r, F, e.slope_db_km ? number_cell(r, F, *e.slope_db_km, 4) : empty_styled_cell(r, F));
        ++r;
    }

    std::string out = XML_DECL;
    out += fmt::format("<worksheet xmlns=\"{}\" xmlns:r=\"{}\">", NS_MAIN, NS_REL);
    out += fmt::format("<dimension ref=\"A1:G{}\"/>", t.events.size() + 42);
    out += "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
    out += "<sheetFormatPr defaultRowHeight=\"14.25\" defaultColWidth=\"9.14\"/>";
    out += "<cols>";
    // Six columns hold cells; the narrow seventh, G, holds none. The loop below counts to 7 and
    // has to follow the length of this list.
    const double widths[] = {3.5, 14.625, 15.875, 14.25, 15.125, 15.875, 1.25};
    for (int i = 0; i < 7; ++i) {
        out += fmt::format("<col min=\"{0}\" max=\"{0}\" width=\"{1}\" customWidth=\"1\"/>", i + 1, widths[i]);
    }
    out += "</cols><sheetData>";
    for (auto& [row, cells] : rows) {
        // The format wants rows and cells in ascending order. The map sorts the rows, but cells
        // lie in the order of the calls above, so they are sorted by column here.
        std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        out += fmt::format("<row r=\"{}\">", row);
        for (const auto& cell : cells) out += cell.second;
        out += "</row>";
    }
    out += "</sheetData>";
    // A merged area shows the text of its top left cell, which is why the headings are put in B2,
    // C4, C17, C21 and C39. Moving a heading means changing its area here too.
    out += "<mergeCells count=\"5\"><mergeCell ref=\"B2:E2\"/><mergeCell ref=\"C4:D4\"/><mergeCell ref=\"C17:D17\"/>"
           "<mergeCell ref=\"C21:D21\"/><mergeCell ref=\"C39:D39\"/></mergeCells>";
    // The format fixes the order of a sheet's elements, and the drawing has to follow the merged
    // cells.
    out += "<drawing r:id=\"rId1\"/></worksheet>";
    return out;
}

// Images and relationship parts get their type by extension. The workbook, styles, sheets and
// drawings need an override each, because "xml" alone does not tell their role. n has to equal the
// number of sheets added, or the listed parts and the packed ones no longer match.
std::string content_types_xml(std::size_t n) {
    std::string out = XML_DECL;
    out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n";
    out += "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n";
    out += "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\n";
    out += "<Default Extension=\"png\" ContentType=\"image/png\"/>\n";
    out += "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\n";
    out += "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>\n";
    for (std::size_t i = 1; i <= n; ++i) {
        out += fmt::format("<Override PartName=\"/xl/worksheets/sheet{}.xml\" "
                           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n",
                           i);
        out += fmt::format("<Override PartName=\"/xl/drawings/drawing{}.xml\" "
                           "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>\n",
                           i);
    }
    out += "</Types>";
    return out;
}

// Turns "a/b:c.sor" into "a_b_c.sor". n is used only for a blank name: with n = 3 it gives "Trace
// 3". Trimming is just for that test, so spaces around a real name stay. Different names can
// become equal here, which unique_sheet_names settles afterwards.
std::string sanitize_sheet_name(std::string_view name, std::size_t n) {
    std::string out;
    for (const char32_t c : decode_utf8(name)) {
        // Characters XML cannot carry would vanish from the workbook; they become "_" too.
        const bool bad = c < 0x20 || c == '*' || c == '/' || c == ':' || c == '?' || c == '[' || c == '\\' || c == ']' ||
                         !xml_char_allowed(c);
        append_utf8(out, bad ? U'_' : c);
    }
    // Blank by any white space (no-break and wide spaces too), then cut to 31.
    if (trim_white_space(out).empty()) return fmt::format("Trace {}", n);
    return first_chars(out, 31);
}

// A single sheet cannot clash with another, so the cleaned name is used without a search for
// duplicates.
std::vector<ZipEntry> trace_workbook_entries(const Trace& trace) {
    std::vector<ZipEntry> entries;
    entries.push_back({"[Content_Types].xml", to_bytes(content_types_xml(1))});
    entries.push_back({"_rels/.rels", to_bytes(root_rels_xml())});
    entries.push_back({"xl/workbook.xml", to_bytes(workbook_xml({sanitize_sheet_name(report_name(trace), 1)}))});
    entries.push_back({"xl/_rels/workbook.xml.rels", to_bytes(workbook_rels_xml(1))});
    entries.push_back({"xl/styles.xml", to_bytes(styles_xml())});
    append_sheet_parts(entries, trace, 1);
    return entries;
}

std::vector<ZipEntry> all_traces_workbook_entries(std::span<const Trace> traces) {
    std::vector<ZipEntry> entries;
    entries.push_back({"[Content_Types].xml", to_bytes(content_types_xml(traces.size()))});
    entries.push_back({"_rels/.rels", to_bytes(root_rels_xml())});
    // Part numbers start at 1 and follow the span's order, as the names and relationship ids below
    // do. Parts are found by name, so the workbook may come after its sheets.
    for (std::size_t i = 0; i < traces.size(); ++i) append_sheet_parts(entries, traces[i], i + 1);
    entries.push_back({"xl/workbook.xml", to_bytes(workbook_xml(unique_sheet_names(traces)))});
    entries.push_back({"xl/_rels/workbook.xml.rels", to_bytes(workbook_rels_xml(traces.size()))});
    entries.push_back({"xl/styles.xml", to_bytes(styles_xml())});
    return entries;
}

// The whole package, picture included, is built in memory before write_zip is called, and its
// status is returned unchanged.
Status write_trace_workbook(const std::string& path, const Trace& trace) {
    return write_zip(path, trace_workbook_entries(trace));
}

Status write_all_traces_workbook(const std::string& path, std::span<const Trace> traces) {
    return write_zip(path, all_traces_workbook_entries(traces));
}

}  // namespace rv
