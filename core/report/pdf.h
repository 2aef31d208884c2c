#pragma once
// A small PDF writer for text, straight lines and filled triangles, drawn with
// the standard fonts Helvetica (/F1) and Helvetica-Bold (/F2). Positions are
// points from the left (x) and top (y) of an A4 page; operators write them in
// PDF's bottom-up space as x and 842 - y. Byte strings are held in std::string.
#include <string>
#include <string_view>
#include <vector>

namespace rv {

inline constexpr double PDF_PAGE_WIDTH = 595.0;
inline constexpr double PDF_PAGE_HEIGHT = 842.0;

struct PdfColor {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// The grey (g, g, g).
constexpr PdfColor pdf_grey(double g) { return PdfColor{g, g, g}; }

// Serialises objects 1..N (object 1 must be the catalog) with a cross-reference
// table and trailer. Never fails.
std::string write_pdf(const std::vector<std::string>& objects);

// A whole document from page content streams (at least one expected): catalog,
// page tree, one page and one content object per page, then the two fonts.
std::string assemble_pdf(const std::vector<std::string>& pages);

// "1 1 1 rg 0 0 595 842 re f\n": the white background that starts every page.
void pdf_page_background(std::string& content);

// One text at (x, y) (baseline), size in points, regular or bold.
void pdf_text(std::string& content, double x, double y, double size, bool bold, PdfColor colour,
              std::string_view text);
void pdf_line(std::string& content, double x0, double y0, double x1, double y1, PdfColor colour,
              double width);
void pdf_triangle(std::string& content, double x1, double y1, double x2, double y2, double x3, double y3,
                  PdfColor colour);

// Estimated width of the text in points (per character, not per byte).
double text_width_em(std::string_view text, double size, bool bold);

// The width of the text in points as a reader draws it: the sum of the characters'
// widths in Helvetica or Helvetica-Bold, each character as it is written (its WinAnsi
// byte, a line break as a space, one that WinAnsi lacks as "?").
double text_width_pt(std::string_view text, double size, bool bold);

// The text when its width (text_width_pt) is at most max_width, else its longest
// beginning that fits with "…" (U+2026) after it ("…" alone when no character does).
std::string fit_text_width(std::string_view text, double max_width, double size, bool bold);

// Text centred on x by the width estimate.
void pdf_text_centered(std::string& content, double x, double y, double size, bool bold, PdfColor colour,
                       std::string_view text);
// 7-point text whose estimated right end is at x.
void pdf_text_right(std::string& content, double x, double y, bool bold, PdfColor colour, std::string_view text);
// A bold 10-point title centred on the page between two rules, baseline at y.
void pdf_section_header(std::string& content, std::string_view title, double y);

// Polyline operators; y is already in PDF's bottom-up space.
void pdf_path_start(std::string& content, double x, double pdf_y);
void pdf_path_point(std::string& content, double x, double pdf_y);
void pdf_path_end(std::string& content, double x, double pdf_y);

// The text as the bytes of a PDF string operand (without the parentheses):
// line breaks become spaces, ( ) \ are escaped, characters become their
// WinAnsi byte and characters WinAnsi lacks become "?".
std::string pdf_escape_text(std::string_view text);

}  // namespace rv
