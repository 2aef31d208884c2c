/*
 * Pins the exact bytes the PDF writer produces, from whole documents down to single drawing
 * operators and text widths. Documents from assemble_pdf and write_pdf are compared with literal
 * object text, and test::expect_pdf_structure follows the cross-reference table of the assembled
 * ones. The operators append to a string the caller owns, so the tests clear it between calls.
 * Callers of pdf_text, pdf_line and pdf_triangle give y downwards from the top of the 842-point
 * page and these turn it over, while the pdf_path calls write y as given.
 */
#include "core/report/pdf.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/core/report/report_checks.h"

namespace rv {
namespace {

// Object numbers follow from the page count: 1 is the catalog, 2 the page tree, then come a page
// and its contents in turn, then the two fonts. One page therefore takes 3 and 4, and the fonts 5
// and 6.
TEST(PdfDocument, OnePageHasSixObjectsInFixedOrder) {
    const std::string doc = assemble_pdf({"1 1 1 rg 0 0 595 842 re f\n"});
    // The second line is a PDF comment with four bytes above 0x7F, by which tools recognise the
    // file as binary: 9 + 1 + 4 + 1 = 15 bytes.
    EXPECT_EQ(doc.substr(0, 15), std::string("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"));
    EXPECT_NE(doc.find("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"), std::string::npos);
    EXPECT_NE(doc.find("2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"), std::string::npos);
    EXPECT_NE(doc.find("3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                       "/Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>\nendobj\n"),
              std::string::npos);
    // The length takes in the newline that ends the content, 25 + 1 = 26, so endstream follows
    // with no separator of its own.
    EXPECT_NE(doc.find("4 0 obj\n<< /Length 26 >>\nstream\n1 1 1 rg 0 0 595 842 re f\nendstream\nendobj\n"),
              std::string::npos);
    EXPECT_NE(doc.find("5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"),
              std::string::npos);
    EXPECT_NE(doc.find("6 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"),
              std::string::npos);
    // Size counts the free entry 0 as well, so six objects give 7.
    EXPECT_NE(doc.find("trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n"), std::string::npos);
    EXPECT_TRUE(doc.ends_with("\n%%EOF\n"));
    test::expect_pdf_structure(doc, 1);
}

// Page k, counted from 0, is object 3 + 2k and its contents 4 + 2k. Three pages take 3 to 8, so
// the fonts move to 9 and 10.
TEST(PdfDocument, ThreePagesShareTheFontObjects) {
    const std::string page = "1 1 1 rg 0 0 595 842 re f\n";
    const std::string doc = assemble_pdf({page, page, page});
    EXPECT_NE(doc.find("<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 >>"), std::string::npos);
    for (const char* contents : {"/Contents 4 0 R", "/Contents 6 0 R", "/Contents 8 0 R"}) {
        EXPECT_NE(doc.find(std::string(contents) + " /Resources << /Font << /F1 9 0 R /F2 10 0 R >> >> >>"),
                  std::string::npos)
            << contents;
    }
    // The space after the name keeps Helvetica-Bold from matching here.
    EXPECT_NE(doc.find("9 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "), std::string::npos);
    EXPECT_NE(doc.find("10 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold "), std::string::npos);
    EXPECT_NE(doc.find("<< /Size 11 /Root 1 0 R >>"), std::string::npos);
    test::expect_pdf_structure(doc, 3);
}

TEST(PdfDocument, XrefOffsetsPointAtObjectHeaders) {
    // Bodies of different lengths, one with bytes above 0x7F, so that every offset differs.
    const std::string doc = write_pdf({"<< /Type /Catalog /Pages 2 0 R >>", "(\xE9\xE8)", "", "[1 2 3]"});
    const std::size_t xref = doc.find("xref\n0 5\n0000000000 65535 f \n");
    ASSERT_NE(xref, std::string::npos);
    for (int n = 1; n <= 4; ++n) {
        // The two heading lines take 9 bytes and an entry exactly 20, so entry 2 starts at xref +
        // 49. Readers find entries by this arithmetic, and an entry one byte short would shift
        // those after it.
        const std::string entry = doc.substr(xref + 9 + 20 * n, 20);
        ASSERT_EQ(entry.size(), 20u);
        EXPECT_EQ(entry.substr(10), " 00000 n \n");
        const std::size_t off = std::stoul(entry.substr(0, 10));
        // The 7 is the length of " 0 obj" and its newline. The empty third body must have a header
        // at its offset too.
        EXPECT_EQ(doc.compare(off, std::to_string(n).size() + 7, std::to_string(n) + " 0 obj\n"), 0) << n;
    }
    const std::size_t sx = doc.find("startxref\n");
    EXPECT_EQ(std::stoul(doc.substr(sx + 10)), xref);
}

// Given no pages, assemble_pdf puts in one of its own, so the page tree has a kid and a count of
// 1.
TEST(PdfDocument, EmptyPageListStillGivesAWholeDocument) {
    const std::string doc = assemble_pdf({});
    EXPECT_NE(doc.find("/Kids [3 0 R] /Count 1"), std::string::npos);
    test::expect_pdf_structure(doc, 1);
}

// The result goes between the parentheses of a PDF string, so parentheses and backslashes get a
// backslash in front. UTF-8 comes in and one WinAnsi byte per character goes out, before escaping;
// what has no such byte becomes a question mark.
TEST(PdfText, EscapesAndEncodesEachCharacter) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"a(b)\\c", "a\\(b\\)\\\\c"},
        {"line\nbreak\rhere", "line break here"},
        {"", ""},
        {"caf\xC3\xA9 \xC2\xB7 \xC3\xBF", "caf\xE9 \xB7 \xFF"},                  // Latin-1 as one byte each
        {"RoreVIVI \xE2\x80\x94 detail", "RoreVIVI \x97 detail"},                 // em dash
        {"\xE2\x80\xA6\xE2\x80\x93\xE2\x80\xA2\xE2\x82\xAC", "\x85\x96\x95\x80"},  // … – • €
        {"\xE2\x80\x98q\xE2\x80\x99 \xE2\x80\x9Cq\xE2\x80\x9D", "\x91q\x92 \x93q\x94"},
        {"\xF0\x9F\x98\x80|\xE4\xB8\xAD|\xC2\x81", "?|?|?"},  // emoji, CJK, a C1 control: no glyph
        {"\xFF\xC3", "??"},                                    // bytes that are no UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(pdf_escape_text(c.in), c.out) << c.in;
}

TEST(PdfOperators, WriteTheirExactFormats) {
    std::string c;
    pdf_text(c, 29.5, 69.5, 9.0, false, pdf_grey(0.05), "Begin: (x)");
    EXPECT_EQ(c, "BT /F1 9.00 Tf 0.050 0.050 0.050 rg 29.50 772.50 Td (Begin: \\(x\\)) Tj ET\n");
    c.clear();
    // Colours and positions off the page are not pulled into range: -0.5 is written as it is, and
    // y becomes 842 - 900 = -58.
    pdf_text(c, -3.0, 900.0, 10.0, true, PdfColor{-0.5, 1.0, 0.0}, "");
    EXPECT_EQ(c, "BT /F2 10.00 Tf -0.500 1.000 0.000 rg -3.00 -58.00 Td () Tj ET\n");
    c.clear();
    pdf_line(c, 60.0, 247.0, 565.5, 492.0, pdf_grey(0.82), 0.4);
    EXPECT_EQ(c, "0.820 0.820 0.820 RG 0.40 w 60.00 595.00 m 565.50 350.00 l S\n");
    c.clear();
    pdf_triangle(c, 1.0, 255.0, 7.0, 258.0, 1.0, 261.0, PdfColor{0.84, 0.1, 0.1});
    EXPECT_EQ(c, "0.840 0.100 0.100 rg 1.00 587.00 m 7.00 584.00 l 1.00 581.00 l h f\n");
    c.clear();
    // The three calls make one polyline: the first moves, the second adds a segment, the third
    // adds the last one and strokes it. They write no colour or width, so those in force apply. In
    // binary 1.005 lies just below its decimal value, hence 1.00.
    pdf_path_start(c, 1.005, 2.0);
    pdf_path_point(c, 3.0, -4.25);
    pdf_path_end(c, 5.0, 6.0);
    EXPECT_EQ(c, "1.00 2.00 m\n3.00 -4.25 l\n5.00 6.00 l S\n");
}

TEST(PdfOperators, NumbersStayWithinWhatReadersAccept) {
    const double inf = std::numeric_limits<double>::infinity();
    std::string c;
    // PDF has no notation for NaN or infinity, so the first becomes 0 and the second the limit of
    // ten million. Large finite values stop at the same limit and keep their sign.
    pdf_line(c, std::nan(""), 0.0, inf, 842.0, pdf_grey(0.5), 1.0);
    EXPECT_EQ(c, "0.500 0.500 0.500 RG 1.00 w 0.00 842.00 m 10000000.00 0.00 l S\n");
    c.clear();
    pdf_path_point(c, -1e300, 12345678.0);
    EXPECT_EQ(c, "-10000000.00 10000000.00 l\n");
}

TEST(PdfText, WidthEstimateCountsCharactersNotBytes) {
    struct Case {
        std::string text;
        double size;
        bool bold;
        double width;
    };
    const std::vector<Case> cases = {
        {"Loss", 10, true, 10 * (0.68 + 0.52 * 3) * 1.04},
        {"Loss", 10, false, 10 * (0.68 + 0.52 * 3)},
        {"", 12, true, 0.0},
        {" !',.:;|", 1, false, 8 * 0.28},
        {"()-[]", 2, false, 2 * 5 * 0.34},
        {"09AZ", 1, false, 0.56 * 2 + 0.68 * 2},
        {"\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80", 1, false, 3 * 0.52},  // three characters, nine bytes
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(text_width_em(c.text, c.size, c.bold), c.width) << c.text;
}

TEST(PdfText, WidthsAreThoseOfTheStandardFonts) {
    // Advance widths of Helvetica and Helvetica-Bold in thousandths of the size.
    struct Case {
        std::string text;
        bool bold;
        double thousandths;
    };
    const std::vector<Case> cases = {
        {"W", false, 944},           {"i", false, 222},          {"W", true, 944},
        {"i", true, 278},            {"Loss", false, 556 + 556 + 500 + 500},
        {"Loss", true, 611 + 611 + 556 + 556},
        {" ", false, 278},           {"\xE2\x80\xA6", false, 1000},  // the ellipsis, WinAnsi 0x85
        {"\xE2\x80\x94", true, 1000},  // the em dash
        {"\xC3\xA9", false, 556},     // é
        {"\xE6\x96\x87", false, 556},  // a character WinAnsi lacks is written and drawn as "?"
        {"a\nb", false, 556 + 278 + 556},  // a line break is written as a space
        {"\x01", false, 556},          // a control character counts as "?"
        {"", false, 0},
    };
    // At size 10 a thousandth of the size is a hundredth of a point: regular "Loss" has 2112 and
    // is 21.12 points wide.
    for (const Case& c : cases) EXPECT_NEAR(text_width_pt(c.text, 10.0, c.bold), c.thousandths / 100.0, 1e-9) << c.text;
}

TEST(PdfText, FitToAWidthCutsWithAnEllipsis) {
    // At 10 points: a, b, d, é and the digits are 5.56, c 5.0, t 2.78, W 9.44, the ellipsis 10.
    struct Case {
        std::string text;
        double max_width;
        std::string want;
    };
    const std::string dots = "\xE2\x80\xA6";
    const std::vector<Case> cases = {
        {"abcd", 21.68, "abcd"},            // exactly the width
        {"abcde", 21.68, "ab" + dots},      // 11.12 + 10; with c it would be 26.12
        {"12345", 21.2, "12" + dots},       // 11.12 + 10
        {"WWWW", 28.0, "W" + dots},         // 9.44 + 10; with two it would be 28.88
        {"\xC3\xA9t\xC3\xA9 long", 18.4, "\xC3\xA9t" + dots},  // by characters, not bytes
        {"abc", 3.0, dots},                 // nothing fits but the ellipsis
        {"", 0.0, ""},
    };
    // The result can be wider than the limit: for 3.0 the ellipsis alone, 10 points, comes back.
    // Empty text stays empty.
    for (const Case& c : cases) EXPECT_EQ(fit_text_width(c.text, c.max_width, 10.0, false), c.want) << c.text;
    // Bold letters are wider: b and d 6.11.
    EXPECT_EQ(fit_text_width("abcd", 22.0, 10.0, false), "abcd");
    // Bold "abcd" is 23.34 wide and no longer fits 22, while "ab" and the ellipsis take 11.67 + 10
    // = 21.67.
    EXPECT_EQ(fit_text_width("abcd", 22.0, 10.0, true), "ab" + dots);
}

TEST(PdfText, CentredRightAndSectionHeader) {
    std::string c;
    // The x given is the right edge. The estimate for "-5.00" at size 7 is 2.30 * 7 = 16.1, so the
    // text starts at 54 - 16.1 = 37.90.
    pdf_text_right(c, 54.0, 100.0, false, pdf_grey(0.3), "-5.00");
    const double w = text_width_em("-5.00", 7.0, false);
    EXPECT_EQ(c, fmt::format("BT /F1 7.00 Tf 0.300 0.300 0.300 rg {:.2f} 742.00 Td (-5.00) Tj ET\n", 54.0 - w));

    c.clear();
    // The title is centred on 297.5, half the page width, with a rule on either side that stops 7
    // points short of it and lies 3.2 points above the baseline.
    pdf_section_header(c, "Loss", 57.5);
    const double tw = text_width_em("Loss", 10.0, true);
    std::string want;
    pdf_line(want, 29.5, 54.3, 297.5 - tw / 2 - 7, 54.3, pdf_grey(0.25), 0.6);
    pdf_line(want, 297.5 + tw / 2 + 7, 54.3, 565.5, 54.3, pdf_grey(0.25), 0.6);
    pdf_text(want, 297.5 - tw / 2, 57.5, 10.0, true, pdf_grey(0.05), "Loss");
    EXPECT_EQ(c, want);
    // The expected string was built with the writer's own operators, so one literal line anchors
    // it: 297.5 - 11.648 - 7 = 278.85, and 842 - 54.3 = 787.70.
    EXPECT_NE(c.find("0.250 0.250 0.250 RG 0.60 w 29.50 787.70 m 278.85 787.70 l S\n"), std::string::npos);
}

}  // namespace
}  // namespace rv
