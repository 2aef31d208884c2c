/*
 * Checks the Excel export from the bottom up: cell references, escaping, single cells and sheet
 * names first, then whole sheets, the list of package parts and finally the file on disk. The
 * package is examined as a list of ZipEntry values before it is zipped, so most tests compare
 * plain XML text and need no unzipping. Cell styles are plain indices into the styles part, and
 * the tests tell number, text and empty cells apart by them. Part order, relationship ids and row
 * numbers depend on the number of traces and events.
 */
#include "core/report/xlsx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/fileio/fileio.h"
#include "tests/core/report/report_checks.h"
#include "tests/support/report_traces.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

std::string text_of(const ZipEntry& e) { return std::string(e.data.begin(), e.data.end()); }

TEST(Xlsx, CellReferences) {
    // Column letters count in base 26 without a zero digit: 26 is Z, 27 is AA, 702 = 26 * 26 + 26
    // is ZZ and 703 is AAA. The last case is the bottom right cell of the largest sheet Excel
    // allows.
    const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>> cases = {
        {1, 1, "A1"}, {40, 6, "F40"}, {7, 26, "Z7"}, {1, 27, "AA1"}, {2, 28, "AB2"}, {3, 52, "AZ3"},
        {4, 53, "BA4"}, {5, 702, "ZZ5"}, {6, 703, "AAA6"}, {1048576, 16384, "XFD1048576"},
    };
    for (const auto& [row, col, want] : cases) EXPECT_EQ(cell_ref(row, col), want) << row << "," << col;
}

TEST(Xlsx, EscapingKeepsTheXmlWellFormed) {
    // Each case lists the input, its form as element text and its form as an attribute value; the
    // two differ in the apostrophe. Input counts as plain text, so an existing "&amp;" is escaped
    // again. Characters XML forbids are dropped, whereas bytes that are not UTF-8 become one
    // U+FFFD each: in FF C3 "(" the bracket survives because it cannot continue C3.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"a & b <c> \"d\" 'e'", "a &amp; b &lt;c&gt; &quot;d&quot; 'e'", "a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;"},
        {"&amp;", "&amp;amp;", "&amp;amp;"},
        {"tab\tlf\ncr\r", "tab\tlf\ncr\r", "tab\tlf\ncr\r"},
        {"nul\x01\x1F\x7Fz", "nul\x7Fz", "nul\x7Fz"},                                     // C0 controls dropped
        {"\xEF\xBF\xBE\xEF\xBF\xBF|\xF0\x9F\x98\x80", "|\xF0\x9F\x98\x80", "|\xF0\x9F\x98\x80"},  // U+FFFE/F dropped
        {"bad\xFF\xC3(", "bad\xEF\xBF\xBD\xEF\xBF\xBD(", "bad\xEF\xBF\xBD\xEF\xBF\xBD("},  // not UTF-8
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
    };
    for (const auto& [in, text, attr] : cases) {
        EXPECT_EQ(xml_escape(in), text) << in;
        EXPECT_EQ(xml_escape_attr(in), attr) << in;
    }
}

TEST(Xlsx, Cells) {
    // Style 0 is the default and leaves out the s attribute, as the next cells show.
    EXPECT_EQ(inline_string_cell("B2", "Report OTDR", 1),
              "<c r=\"B2\" s=\"1\" t=\"inlineStr\"><is><t>Report OTDR</t></is></c>");
    // Text with a space at either end needs xml:space="preserve", or a reader may strip it.
    EXPECT_EQ(inline_string_cell("A5", "Begin: ", 0),
              "<c r=\"A5\" t=\"inlineStr\"><is><t xml:space=\"preserve\">Begin: </t></is></c>");
    EXPECT_EQ(inline_string_cell("A6", " x", 0), "<c r=\"A6\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> x</t></is></c>");
    EXPECT_EQ(inline_string_cell("A7", "a<b", 0), "<c r=\"A7\" t=\"inlineStr\"><is><t>a&lt;b</t></is></c>");
    EXPECT_EQ(inline_string_cell("A8", "", 0), "<c r=\"A8\" t=\"inlineStr\"><is><t></t></is></c>");
    EXPECT_EQ(bordered_string_cell(40, 2, "Type"), "<c r=\"B40\" s=\"3\" t=\"inlineStr\"><is><t>Type</t></is></c>");
    // Coordinates are row first, then column, so (41, 4) is D41. Even without a value the cell is
    // written, since the style has to be attached to something.
    EXPECT_EQ(empty_styled_cell(41, 4), "<c r=\"D41\" s=\"6\"/>");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The style does not change the stored number: 5.0 is written as 5 in both style 3 and style
    // 4. Values are written out in full digits and never with an exponent, as with 1e-7.
    const std::vector<std::tuple<double, int, std::string>> numbers = {
        {5.0, 3, "<v>5</v>"},        {5.0, 4, "<v>5</v>"},         {0.1, 4, "<v>0.1</v>"},
        {1e-7, 4, "<v>0.0000001</v>"}, {-45.25, 5, "<v>-45.25</v>"}, {1e20, 3, "<v>100000000000000000000</v>"},
        {2.5, 3, "<v>2.5</v>"},      {0.192, 4, "<v>0.192</v>"},
    };
    for (const auto& [v, style, body] : numbers) {
        EXPECT_EQ(number_cell(45, 1, v, style), "<c r=\"A45\" s=\"" + std::to_string(style) + "\">" + body + "</c>") << v;
    }
    // A spreadsheet has no NaN or infinity: the styled cell stays without a value.
    EXPECT_EQ(number_cell(41, 4, nan, 4), "<c r=\"D41\" s=\"4\"/>");
    EXPECT_EQ(number_cell(41, 6, std::numeric_limits<double>::infinity(), 4), "<c r=\"F41\" s=\"4\"/>");
}

TEST(Xlsx, SheetNames) {
    // Characters a sheet name may not contain become one underscore each. A blank name falls back
    // to "Trace" with the given number. The limit of 31 counts characters, not bytes: 30 letters
    // plus one accented letter is kept although it takes 32 bytes.
    const std::vector<std::tuple<std::string, std::size_t, std::string>> cases = {
        {"a/b:c", 1, "a_b_c"},
        {"*?[\\]x\x01", 1, "_____x_"},
        {"   ", 3, "Trace 3"},
        {" \xC2\xA0\xE3\x80\x80 ", 4, "Trace 4"},  // no-break and ideographic spaces are blank too
        {"", 2, "Trace 2"},
        {std::string(40, 'n'), 1, std::string(31, 'n')},
        {std::string(35, 'e') + "\xC3\xA9", 1, std::string(31, 'e')},
        {std::string(30, 'e') + "\xC3\xA9\xC3\xA9", 1, std::string(30, 'e') + "\xC3\xA9"},
        {"trace.sor", 1, "trace.sor"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", 1, "__"},  // would vanish from the XML
    };
    for (const auto& [in, n, want] : cases) EXPECT_EQ(sanitize_sheet_name(in, n), want) << in;
}

// Reads the sheet names from the workbook part in their order there, or returns an empty list if
// there is no such part. The names come back still escaped, so a quote inside a name cannot end
// the search early.
std::vector<std::string> workbook_sheet_names(const std::vector<ZipEntry>& entries) {
    for (const auto& e : entries) {
        if (e.name != "xl/workbook.xml") continue;
        std::vector<std::string> names;
        const std::string x = text_of(e);
        for (std::size_t at = x.find("<sheet name=\""); at != std::string::npos; at = x.find("<sheet name=\"", at + 1)) {
            // 13 is the length of <sheet name=" up to and including the quote.
            const std::size_t from = at + 13;
            names.push_back(x.substr(from, x.find('"', from) - from));
        }
        return names;
    }
    return {};
}

TEST(Xlsx, AllTracesSheetNamesAreUnique) {
    std::vector<Trace> three(3);
    // Traces without a path are all named "trace". The suffix goes onto the name tried last: the
    // third trace finds "trace" and then "trace (2)" taken, and so ends up as "trace (2) (3)".
    EXPECT_EQ(workbook_sheet_names(all_traces_workbook_entries(three)),
              (std::vector<std::string>{"trace", "trace (2)", "trace (2) (3)"}));

    // Names that differ only in case count as the same sheet in a spreadsheet.
    std::vector<Trace> cased(2);
    cased[0].path = "x/A.sor";
    cased[1].path = "y/a.sor";
    EXPECT_EQ(workbook_sheet_names(all_traces_workbook_entries(cased)), (std::vector<std::string>{"A.sor", "a.sor (2)"}));

    // Ten traces of one long name: every name stays within 31 characters.
    std::vector<Trace> many(11);
    for (auto& t : many) t.path = "/x/" + std::string(40, 'L') + ".sor";
    const auto names = workbook_sheet_names(all_traces_workbook_entries(many));
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names[0], std::string(31, 'L'));
    // The suffix must fit within 31 characters, so the name is shortened first: 27 + 4 for " (2)",
    // 26 + 5 for " (10)". Shortening also removes the earlier suffix, which is why these names do
    // not stack suffixes like the short ones above.
    EXPECT_EQ(names[1], std::string(27, 'L') + " (2)");
    EXPECT_EQ(names[2], std::string(27, 'L') + " (3)");
    EXPECT_EQ(names[9], std::string(26, 'L') + " (10)");
    // size() counts bytes, which equals characters here because the names are ASCII.
    for (const auto& n : names) EXPECT_LE(n.size(), 31u) << n;
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());

    // Apostrophes and ampersands go into the attribute escaped.
    std::vector<Trace> odd(1);
    odd[0].path = "/x/it's&<.sor";
    EXPECT_EQ(workbook_sheet_names(all_traces_workbook_entries(odd)), (std::vector<std::string>{"it&apos;s&amp;&lt;.sor"}));
}

TEST(Xlsx, SheetWithoutEvents) {
    const std::string x = report_sheet_xml(test::trace_with_samples({1.0, 2.0}));
    EXPECT_TRUE(x.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "));
    // Row 40 holds the table head and events start at row 41. The dimension ends at row 42 plus
    // the number of events, so it is 42 here, 47 with five events and 82 with forty.
    EXPECT_NE(x.find("<dimension ref=\"A1:G42\"/>"), std::string::npos);
    EXPECT_NE(x.find("<row r=\"40\">"), std::string::npos);
    EXPECT_EQ(x.find("<row r=\"41\">"), std::string::npos);
    EXPECT_EQ(x.find("<row r=\"1\">"), std::string::npos);  // only rows with cells
    // E2 84 96 is the numero sign, the heading of the number column.
    EXPECT_NE(x.find("<row r=\"40\"><c r=\"A40\" s=\"3\" t=\"inlineStr\"><is><t>\xE2\x84\x96</t></is></c>"
                     "<c r=\"B40\" s=\"3\" t=\"inlineStr\"><is><t>Type</t></is></c>"),
              std::string::npos);
    // Empty fields still write their label, and its trailing space calls for the preserve
    // attribute.
    EXPECT_NE(x.find("<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t xml:space=\"preserve\">Begin: </t></is></c>"
                     "<c r=\"D5\" t=\"inlineStr\"><is><t xml:space=\"preserve\">End: </t></is></c></row>"),
              std::string::npos);
    // The count attribute has to match the five ranges, and the drawing element must follow
    // mergeCells, as the worksheet schema fixes the order of its children.
    EXPECT_NE(x.find("<mergeCells count=\"5\"><mergeCell ref=\"B2:E2\"/><mergeCell ref=\"C4:D4\"/>"
                     "<mergeCell ref=\"C17:D17\"/><mergeCell ref=\"C21:D21\"/><mergeCell ref=\"C39:D39\"/></mergeCells>"
                     "<drawing r:id=\"rId1\"/></worksheet>"),
              std::string::npos);
    EXPECT_NE(x.find("<col min=\"2\" max=\"2\" width=\"14.625\" customWidth=\"1\"/>"), std::string::npos);
    EXPECT_NE(x.find("<col min=\"7\" max=\"7\" width=\"1.25\" customWidth=\"1\"/>"), std::string::npos);
}

TEST(Xlsx, SheetTextsAndEventRows) {
    Trace t = test::plain_report_trace();
    TraceEvent splice0;
    splice0.kind = EventKind::Splice;
    splice0.sample_index = 700;
    t.events.push_back(splice0);  // event 5: row 45
    const std::string x = report_sheet_xml(t);
    EXPECT_NE(x.find("<dimension ref=\"A1:G47\"/>"), std::string::npos);
    // Thresholds have two decimals here but three in the summary report. The brackets around
    // Singlemode are not escaped, since XML gives them no meaning.
    for (const char* cell : {"<t>Begin: Hall A</t>", "<t>Range: 0.640 km</t>", "<t>Wavelength: 1550 nm (Singlemode)</t>",
                             "<t>Loss Threshold: 0.10 dB</t>", "<t>Refl. Threshold: -55.00 dB</t>",
                             "<t>Date: 03/05/2024 02:07:09 PM</t>", "<t>Pulse Width: 10 ns</t>",
                             "<t>Refractive index: 1.46820</t>", "<t>File: plain.sor</t>", "<t>Job Name: Job 1</t>",
                             "<t>Fiber Length: 0.639 km</t>", "<t>Total Loss: 19.980 dB</t>",
                             "<t>Attenuation: 31.250 dB/km</t>", "<c r=\"C21\" s=\"2\" t=\"inlineStr\"><is><t>Trace OTDR</t>"}) {
        EXPECT_NE(x.find(cell), std::string::npos) << cell;
    }
    // Row 41: the start; row 44: the end with loss 0; row 45: a splice with loss 0.
    EXPECT_NE(x.find("<row r=\"41\"><c r=\"A41\" s=\"3\"><v>1</v></c><c r=\"B41\" s=\"3\" t=\"inlineStr\"><is><t>Begin</t>"
                     "</is></c><c r=\"C41\" s=\"4\"><v>0</v></c><c r=\"D41\" s=\"4\"><v>0</v></c>"
                     "<c r=\"E41\" s=\"6\"/><c r=\"F41\" s=\"6\"/></row>"),
              std::string::npos);
    // A value that does not apply, such as the reflectance in E42, becomes an empty cell of style
    // 6 instead of a 0 that would read as a measurement.
    EXPECT_NE(x.find("<c r=\"C42\" s=\"4\"><v>0.192</v></c><c r=\"D42\" s=\"4\"><v>0.25</v></c><c r=\"E42\" s=\"6\"/>"
                     "<c r=\"F42\" s=\"4\"><v>0.35</v></c>"),
              std::string::npos);
    EXPECT_NE(x.find("<c r=\"E43\" s=\"5\"><v>-45.25</v></c>"), std::string::npos);
    // The end's loss stays empty even though it is 0, while the splice in row 45 with the same
    // loss gets a written 0.
    EXPECT_NE(x.find("<c r=\"D44\" s=\"6\"/>"), std::string::npos);
    EXPECT_NE(x.find("<c r=\"A45\" s=\"3\"><v>5</v></c>"), std::string::npos);
    EXPECT_NE(x.find("<c r=\"D45\" s=\"4\"><v>0</v></c>"), std::string::npos);
}

TEST(Xlsx, PackageOrderAndRelationships) {
    const Trace t = test::plain_report_trace();
    std::vector<std::string> names;
    const auto single = trace_workbook_entries(t);
    for (const auto& e : single) names.push_back(e.name);
    // With a single trace the workbook parts come before the sheet; with several, below, they
    // follow all the sheets. The indices used further down rely on this order.
    EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                               "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml",
                                               "xl/worksheets/_rels/sheet1.xml.rels", "xl/drawings/drawing1.xml",
                                               "xl/drawings/_rels/drawing1.xml.rels", "xl/media/image1.png"}));
    EXPECT_EQ(workbook_sheet_names(single), (std::vector<std::string>{"plain.sor"}));

    std::vector<Trace> two = {t, t};
    names.clear();
    const auto all = all_traces_workbook_entries(two);
    for (const auto& e : all) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "[Content_Types].xml", "_rels/.rels", "xl/worksheets/sheet1.xml",
                         "xl/worksheets/_rels/sheet1.xml.rels", "xl/drawings/drawing1.xml",
                         "xl/drawings/_rels/drawing1.xml.rels", "xl/media/image1.png", "xl/worksheets/sheet2.xml",
                         "xl/worksheets/_rels/sheet2.xml.rels", "xl/drawings/drawing2.xml",
                         "xl/drawings/_rels/drawing2.xml.rels", "xl/media/image2.png", "xl/workbook.xml",
                         "xl/_rels/workbook.xml.rels", "xl/styles.xml"}));
    // Two leading parts and five per trace put the workbook at 12, its relationships at 13 and the
    // styles at 14. Sheets take the ids from rId1 on and the styles take the next free one, so
    // rId3 for two traces.
    const std::string rels = text_of(all[13]);
    EXPECT_NE(rels.find("<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/>\n"),
              std::string::npos);
    EXPECT_NE(rels.find("<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/styles\" Target=\"styles.xml\"/>\n"),
              std::string::npos);
    // The second drawing must point to its own image; a fixed name would show the first trace's
    // chart on both sheets.
    EXPECT_NE(text_of(all[10]).find("Target=\"../media/image2.png\""), std::string::npos);
    // Drawing anchors count rows from 0, so 21 means row 22, directly below the caption in C21.
    EXPECT_NE(text_of(all[9]).find("<xdr:row>21</xdr:row>"), std::string::npos);
    EXPECT_NE(text_of(all[1]).find("relationships/officeDocument\" Target=\"xl/workbook.xml\""), std::string::npos);
    EXPECT_NE(text_of(all[14]).find("<numFmt numFmtId=\"164\" formatCode=\"0.000\"/>"), std::string::npos);
    // Seven formats give the indices 0 to 6, and the cells use styles up to 6. An index beyond the
    // list would make the workbook invalid.
    EXPECT_NE(text_of(all[14]).find("<cellXfs count=\"7\">"), std::string::npos);
    for (const auto& e : all) {
        // The images are binary and would fail a UTF-8 check.
        if (!e.name.ends_with(".png")) test::expect_xml_text_clean(text_of(e), e.name);
    }
}

TEST(Xlsx, ContentTypes) {
    const std::string c = content_types_xml(2);
    EXPECT_NE(c.find("<Default Extension=\"png\" ContentType=\"image/png\"/>\n"), std::string::npos);
    EXPECT_NE(c.find("<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"application/"
                     "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n"),
              std::string::npos);
    // The closing tag is part of the search, which proves that the second drawing is the last
    // entry.
    EXPECT_NE(c.find("<Override PartName=\"/xl/drawings/drawing2.xml\" ContentType=\"application/"
                     "vnd.openxmlformats-officedocument.drawing+xml\"/>\n</Types>"),
              std::string::npos);
    EXPECT_EQ(c.find("sheet3"), std::string::npos);
}

TEST(Xlsx, AwkwardTextsStayWellFormed) {
    const Trace t = test::long_report_trace();
    for (const auto& e : trace_workbook_entries(t)) {
        if (!e.name.ends_with(".png")) test::expect_xml_text_clean(text_of(e), e.name);
    }
    const std::string x = report_sheet_xml(t);
    EXPECT_NE(x.find("<dimension ref=\"A1:G82\"/>"), std::string::npos);
    // Brackets, backslash, tab and line breaks pass through unchanged, unlike in the PDF strings,
    // where brackets are escaped. The four-byte emoji is kept as well.
    EXPECT_NE(x.find("a(b)\\c &quot;q&quot; 'x' &lt;tag&gt; &amp; \t\r\n \xF0\x9F\x98\x80  \xEF\xBF\xBD"),
              std::string::npos);
    EXPECT_NE(x.find("<c r=\"D80\" s=\"4\"/>"), std::string::npos);  // loss NaN
}

TEST(Xlsx, WriteWorkbookReportsSystemErrors) {
    const auto dir = test::temp_dir("xlsx");
    const Trace t = test::plain_report_trace();
    const std::string path = (dir / "r.xlsx").string();
    ASSERT_TRUE(write_trace_workbook(path, t));
    // Comparing with a freshly built archive works as long as building is repeatable: the same
    // trace must give the same bytes, without the current time in them.
    EXPECT_EQ(read_file(path).value(), zip_archive(trace_workbook_entries(t)));
    std::vector<Trace> traces = {t};
    // The directory "no" was not created, so opening the file fails and the system's own message
    // has to reach the caller.
    const auto r = write_all_traces_workbook((dir / "no" / "r.xlsx").string(), traces);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "No such file or directory");
}

}  // namespace
}  // namespace rv
