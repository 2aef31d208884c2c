/*
 * Turns drawing calls into PDF operators and page streams into a complete file. The drawing
 * functions append text to a content string that the caller owns, so the order of calls is the
 * painting order. Each page's finished string goes to assemble_pdf, which wraps the pages in
 * numbered objects, and write_pdf then adds the byte offsets readers use to find them. Text is
 * measured in two independent ways: a rough estimate places centred and right-aligned text, and
 * font metrics decide where a text is cut.
 */
#include "core/report/pdf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "core/report/text_codec.h"

namespace rv {

namespace {

// A number that is not finite would make the content stream unreadable, and
// readers limit the size of numbers: NaN is written as 0 and anything beyond
// ±10,000,000 (far off the page) as that limit.
double writable(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -1e7, 1e7); }

// Positions, sizes and line widths get two decimals and colours three; both pass through writable
// first.
std::string n2(double v) { return fmt::format("{:.2f}", writable(v)); }
std::string n3(double v) { return fmt::format("{:.3f}", writable(v)); }

// Flips a distance from the top into PDF's bottom-up space: 50 becomes 792. The path functions at
// the end of the file do not call it.
double pdf_y(double y) { return PDF_PAGE_HEIGHT - y; }

// Rough width of a character as a fraction of the font size, the basis of text_width_em. It is
// separate from the metric tables below, so changing it moves centred and right-aligned text but
// not the point where a text is cut.
double char_em(char32_t c) {
    switch (c) {
    case ' ': case '!': case '\'': case ',': case '.': case ':': case ';': case '|':
        return 0.28;
    case '(': case ')': case '-': case '[': case ']':
        return 0.34;
    default:
        break;
    }
    if (c >= 'A' && c <= 'Z') return 0.68;
    if (c >= '0' && c <= '9') return 0.56;
    return 0.52;
}

// Advance widths, in thousandths of the font size, of the WinAnsi bytes 32 to 255 in
// the two standard fonts, from Adobe's published metrics for Helvetica and
// Helvetica-Bold. The bytes WinAnsi leaves undefined hold the width of "?".
constexpr std::array<std::uint16_t, 224> HELVETICA_WIDTHS = {
     278,  278,  355,  556,  556,  889,  667,  191,  333,  333,  389,  584,  278,  333,  278,  278,
     556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  278,  278,  584,  584,  584,  556,
    1015,  667,  667,  722,  722,  667,  611,  778,  722,  278,  500,  667,  556,  833,  722,  778,
     667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  278,  278,  278,  469,  556,
     333,  556,  556,  500,  556,  556,  278,  556,  556,  222,  222,  500,  222,  833,  556,  556,
     556,  556,  333,  500,  278,  556,  500,  722,  500,  500,  500,  334,  260,  334,  584,  556,
     556,  556,  222,  556,  333, 1000,  556,  556,  333, 1000,  667,  333, 1000,  556,  611,  556,
     556,  222,  222,  333,  333,  350,  556, 1000,  333, 1000,  500,  333,  944,  556,  500,  667,
     278,  333,  556,  556,  556,  556,  260,  556,  333,  737,  370,  556,  584,  333,  737,  333,
     400,  584,  333,  333,  333,  578,  537,  278,  333,  333,  365,  556,  834,  834,  834,  611,
     667,  667,  667,  667,  667,  667, 1000,  722,  667,  667,  667,  667,  278,  278,  278,  278,
     722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,
     556,  556,  556,  556,  556,  556,  889,  500,  556,  556,  556,  556,  278,  278,  278,  278,
     556,  556,  556,  556,  556,  556,  556,  584,  611,  556,  556,  556,  556,  500,  556,  500};
// Laid out like the table above: the entry for a byte is at index byte - 32, and the 224 entries
// reach exactly to byte 255.
constexpr std::array<std::uint16_t, 224> HELVETICA_BOLD_WIDTHS = {
     278,  333,  474,  556,  556,  889,  722,  238,  333,  333,  389,  584,  278,  333,  278,  278,
     556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  333,  333,  584,  584,  584,  611,
     975,  722,  722,  722,  722,  667,  611,  778,  722,  278,  556,  722,  611,  833,  722,  778,
     667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  333,  278,  333,  584,  556,
     333,  556,  611,  556,  611,  556,  333,  611,  611,  278,  278,  556,  278,  889,  611,  611,
     611,  611,  389,  556,  333,  611,  556,  778,  556,  556,  500,  389,  280,  389,  584,  611,
     556,  611,  278,  556,  500, 1000,  556,  556,  333, 1000,  667,  333, 1000,  611,  611,  611,
     611,  278,  278,  500,  500,  350,  556, 1000,  333, 1000,  556,  333,  944,  611,  500,  667,
     278,  333,  556,  556,  556,  556,  280,  556,  333,  737,  370,  556,  584,  333,  737,  333,
     400,  584,  333,  333,  333,  611,  556,  278,  333,  333,  365,  556,  834,  834,  834,  611,
     722,  722,  722,  722,  722,  722, 1000,  722,  667,  667,  667,  667,  278,  278,  278,  278,
     722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,
     556,  556,  556,  556,  556,  556,  889,  556,  556,  556,  556,  556,  278,  278,  278,  278,
     611,  611,  611,  611,  611,  611,  611,  584,  611,  611,  611,  611,  611,  556,  611,  556};

// The width of one character as pdf_escape_text writes it; a control character,
// which the fonts do not draw, counts as "?".
double char_width(char32_t c, bool bold) {
    const auto& widths = bold ? HELVETICA_BOLD_WIDTHS : HELVETICA_WIDTHS;
    // The cast to unsigned char matters where char is signed: bytes above 127 would turn negative
    // and count as control characters. Line breaks are measured as spaces because pdf_escape_text
    // writes them so.
    const auto byte = static_cast<unsigned char>(c == '\n' || c == '\r' ? ' ' : winansi_byte(c));
    // "A" is byte 65, so index 33 gives 0.667 in the regular font. Bytes below 32 use index 31,
    // the entry of "?".
    return widths[byte < 32 ? '?' - 32 : byte - 32] / 1000.0;
}

}  // namespace

// Object i of the list gets the number i + 1, so references inside the objects must already follow
// the list order, with the catalog first.
std::string write_pdf(const std::vector<std::string>& objects) {
    // The second line is a comment of bytes above 127, the usual sign to transfer tools that the
    // file is binary.
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    offsets.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset has to be taken before the object's header is written, as the table must
        // point at its number. The file header is 15 bytes long, so object 1 starts at 15.
        offsets.push_back(out.size());
        out += fmt::format("{} 0 obj\n", i + 1);
        out += objects[i];
        out += "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // The count is one more than the objects because entry 0, the head of the free list, is
    // included.
    out += fmt::format("xref\n0 {}\n", objects.size() + 1);
    out += "0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, which is why the offset is padded to ten digits and a
    // space stands before the line break. Object 1 gives "0000000015 00000 n ".
    for (const std::size_t off : offsets) out += fmt::format("{:010} 00000 n \n", off);
    out += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, xref);
    return out;
}

// The references are computed from the page count p before the objects exist, so the order of the
// push_back calls must match them: catalog 1, page tree 2, page k at 3 + 2k, its content at 4 +
// 2k, fonts at 2p + 3 and 2p + 4. Two pages give pages 3 and 5, contents 4 and 6, and fonts 7 and
// 8.
std::string assemble_pdf(const std::vector<std::string>& pages) {
    const std::size_t p = pages.empty() ? 1 : pages.size();
    std::vector<std::string> objects;
    objects.reserve(2 * p + 4);
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t k = 0; k < p; ++k) {
        if (k) kids += ' ';
        kids += fmt::format("{} 0 R", 3 + 2 * k);
    }
    objects.push_back(fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, p));
    for (std::size_t k = 0; k < p; ++k) {
        // An empty list still gives one (blank) page so that the page tree is whole.
        const std::string blank = "1 1 1 rg 0 0 595 842 re f\n";
        const std::string& content = pages.empty() ? blank : pages[k];
        objects.push_back(fmt::format(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents {} 0 R /Resources << /Font << /F1 {} 0 R "
            "/F2 {} 0 R >> >> >>",
            4 + 2 * k, 2 * p + 3, 2 * p + 4));
        // The length counts bytes, not characters. The closing keyword follows the content
        // directly, so a page stream should end with a line break, as the drawing functions here
        // leave it.
        objects.push_back(fmt::format("<< /Length {} >>\nstream\n", content.size()) + content + "endstream");
    }
    // WinAnsi lets the dash, the ellipsis and Latin-1 letters print as themselves.
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    return write_pdf(objects);
}

// Fills the whole page, so it has to come first in a stream; later it would cover what is already
// drawn.
void pdf_page_background(std::string& content) { content += "1 1 1 rg 0 0 595 842 re f\n"; }

// The result holds one byte per character and is no longer UTF-8, so it must not be measured or
// escaped again. An unescaped parenthesis or backslash could end or alter the string operand: "A
// (1)" becomes "A \(1\)".
std::string pdf_escape_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : decode_utf8(text)) {
        switch (c) {
        case '\n': case '\r': out += ' '; break;
        case '(': out += "\\("; break;
        case ')': out += "\\)"; break;
        case '\\': out += "\\\\"; break;
        default: out += winansi_byte(c); break;
        }
    }
    return out;
}

void pdf_text(std::string& content, double x, double y, double size, bool bold, PdfColor colour,
              std::string_view text) {
    content += fmt::format("BT {} {} Tf {} {} {} rg {} {} Td (", bold ? "/F2" : "/F1", n2(size), n3(colour.r),
                           n3(colour.g), n3(colour.b), n2(x), n2(pdf_y(y)));
    content += pdf_escape_text(text);
    content += ") Tj ET\n";
}

// Stroke colour and width remain in force afterwards, and a path drawn with the pdf_path functions
// takes whatever was set last.
void pdf_line(std::string& content, double x0, double y0, double x1, double y1, PdfColor colour, double width) {
    content += fmt::format("{} {} {} RG {} w {} {} m {} {} l S\n", n3(colour.r), n3(colour.g), n3(colour.b),
                           n2(width), n2(x0), n2(pdf_y(y0)), n2(x1), n2(pdf_y(y1)));
}

// The path is closed and filled without an outline, so the colour is set as a fill colour and no
// line width is needed.
void pdf_triangle(std::string& content, double x1, double y1, double x2, double y2, double x3, double y3,
                  PdfColor colour) {
    content += fmt::format("{} {} {} rg {} {} m {} {} l {} {} l h f\n", n3(colour.r), n3(colour.g), n3(colour.b),
                           n2(x1), n2(pdf_y(y1)), n2(x2), n2(pdf_y(y2)), n2(x3), n2(pdf_y(y3)));
}

// Bold text is taken as 4 % wider than regular. "End" at 10 points is 10 * (0.68 + 0.52 + 0.52) =
// 17.2, or about 17.89 in bold.
double text_width_em(std::string_view text, double size, bool bold) {
    double sum = 0.0;
    for (const char32_t c : decode_utf8(text)) sum += char_em(c);
    const double w = size * sum;
    return bold ? w * 1.04 : w;
}

// Sums the font's own widths: "End" at 10 points in the regular font is 17.79.
double text_width_pt(std::string_view text, double size, bool bold) {
    double sum = 0.0;
    for (const char32_t c : decode_utf8(text)) sum += char_width(c, bold);
    return size * sum;
}

// A text that fits is returned unchanged, without the mark. The mark itself is not checked against
// the limit, so even a width of 0 gives "…".
std::string fit_text_width(std::string_view text, double max_width, double size, bool bold) {
    if (text_width_pt(text, size, bold) <= max_width) return std::string(text);
    const std::string ellipsis = "\xE2\x80\xA6";
    const auto chars = decode_utf8(text);
    std::string out;
    for (const char32_t c : chars) {
        std::string longer = out;
        append_utf8(longer, c);
        // Each candidate is measured together with the ellipsis, so the result fits including it.
        // At 10 points "WWWWW" is 47.2 wide; with a limit of 40 three letters and the mark take
        // 38.32 and a fourth would make 47.76, so the result is "WWW…".
        if (text_width_pt(longer + ellipsis, size, bold) > max_width) break;
        out = std::move(longer);
    }
    return out + ellipsis;
}

void pdf_text_centered(std::string& content, double x, double y, double size, bool bold, PdfColor colour,
                       std::string_view text) {
    pdf_text(content, x - text_width_em(text, size, bold) / 2.0, y, size, bold, colour, text);
}

void pdf_text_right(std::string& content, double x, double y, bool bold, PdfColor colour, std::string_view text) {
    // The size 7.0 is used for measuring and for drawing; the two must stay equal or the right end
    // moves.
    pdf_text(content, x - text_width_em(text, 7.0, bold), y, 7.0, bold, colour, text);
}

// 297.5 is the middle of the 595-point page, and both rules end 7 points from the estimated title
// width. They are raised 3.2 points above the baseline to run beside the letters instead of under
// them. "Events" is about 34.1 wide, so the left rule stops near 273.4 and the right one starts
// near 321.6.
void pdf_section_header(std::string& content, std::string_view title, double y) {
    const double w = text_width_em(title, 10.0, true);
    const double yr = y - 3.2;
    pdf_line(content, 29.5, yr, 297.5 - w / 2.0 - 7.0, yr, pdf_grey(0.25), 0.6);
    pdf_line(content, 297.5 + w / 2.0 + 7.0, yr, 565.5, yr, pdf_grey(0.25), 0.6);
    pdf_text_centered(content, 297.5, y, 10.0, true, pdf_grey(0.05), title);
}

// A polyline is one start, any number of points and one end. Nothing is painted until pdf_path_end
// writes S, so no other drawing call belongs in between.
void pdf_path_start(std::string& content, double x, double y) { content += fmt::format("{} {} m\n", n2(x), n2(y)); }
void pdf_path_point(std::string& content, double x, double y) { content += fmt::format("{} {} l\n", n2(x), n2(y)); }
void pdf_path_end(std::string& content, double x, double y) { content += fmt::format("{} {} l S\n", n2(x), n2(y)); }

}  // namespace rv
