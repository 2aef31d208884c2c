/*
 * Reads finished reports back so that tests can check their structure, text and layout. The
 * document helpers find objects and page streams by the byte offsets and lengths the PDF states
 * about itself. pdf_drawing turns one page's operators into points and texts, on which
 * pdf_path_points and expect_on_page build. Coordinates stay as written in the page, with y
 * counted upwards from the bottom edge.
 */
#include "tests/core/report/report_checks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "core/report/pdf.h"
#include "core/report/text_codec.h"

namespace rv::test {

// Matches do not overlap: "aa" occurs twice in "aaaa". The needle must not be empty, or the search
// would resume at the same place for ever.
std::size_t count_of(std::string_view hay, std::string_view needle) {
    std::size_t n = 0;
    for (std::size_t at = hay.find(needle); at != std::string_view::npos; at = hay.find(needle, at + needle.size())) ++n;
    return n;
}

// Works backwards from the end, as a PDF reader does: startxref gives the table, the table gives
// the objects. A failed ASSERT leaves just this function, so the calling test goes on.
void expect_pdf_structure(const std::string& doc, std::size_t pages) {
    const std::size_t sx = doc.rfind("startxref\n");
    ASSERT_NE(sx, std::string::npos);
    const std::size_t xref = std::stoul(doc.substr(sx + 10));
    ASSERT_LT(xref, doc.size());
    ASSERT_EQ(doc.compare(xref, 7, "xref\n0 "), 0);
    const std::size_t count = std::stoul(doc.substr(xref + 7));
    // Starting at xref + 5 skips the newline after the word xref, so the one found ends the line
    // with the count.
    const std::size_t table = doc.find('\n', xref + 5) + 1;
    EXPECT_EQ(doc.compare(table, 20, "0000000000 65535 f \n"), 0);
    // Entry 0 is the free one checked above, and count includes it: a count of 7 means objects 1
    // to 6.
    for (std::size_t n = 1; n < count; ++n) {
        const std::size_t off = std::stoul(doc.substr(table + 20 * n, 10));
        const std::string head = std::to_string(n) + " 0 obj\n";
        EXPECT_EQ(doc.compare(off, head.size(), head), 0) << "object " << n;
    }
    EXPECT_NE(doc.find("<< /Size " + std::to_string(count) + " /Root 1 0 R >>"), std::string::npos);
    for (std::size_t at = doc.find("<< /Length "); at != std::string::npos; at = doc.find("<< /Length ", at + 1)) {
        const std::size_t len = std::stoul(doc.substr(at + 11));
        // The data starts right after the 10 bytes of ">>", "stream" and their newlines. A length
        // one byte off misses endstream.
        const std::size_t start = doc.find(">>\nstream\n", at) + 10;
        EXPECT_EQ(doc.compare(start + len, 9, "endstream"), 0) << "stream at " << at;
    }
    EXPECT_EQ(count_of(doc, "/Type /Page /Parent"), pages);
    EXPECT_NE(doc.find("/Count " + std::to_string(pages) + " >>"), std::string::npos);
}

// Cuts out the shown text and keeps the operators, so "Td (x) Tj ET" becomes "Td Tj ET". The end
// is sought as ") Tj ET" with its newline, because an escaped parenthesis inside the text would
// end a search for ")" too early.
std::string without_string_operands(const std::string& content) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t open = content.find(" ("); open != std::string::npos; open = content.find(" (", at)) {
        const std::size_t close = content.find(") Tj ET\n", open);
        if (close == std::string::npos) break;
        out += content.substr(at, open - at);
        at = close + 1;
    }
    out += content.substr(at);
    return out;
}

// Streams come in file order, which is page order because contents objects are numbered with their
// pages.
std::vector<std::string> pdf_page_contents(const std::string& doc) {
    std::vector<std::string> out;
    for (std::size_t at = doc.find("<< /Length "); at != std::string::npos; at = doc.find("<< /Length ", at + 1)) {
        const std::size_t len = std::stoul(doc.substr(at + 11));
        const std::size_t start = doc.find(">>\nstream\n", at) + 10;
        out.push_back(doc.substr(start, len));
    }
    return out;
}

void expect_xml_text_clean(std::string_view xml, const std::string& what) {
    // A U+FFFD that the decoder had to make up means the bytes were not UTF-8.
    const auto chars = decode_utf8(xml);
    std::string round;
    for (const char32_t c : chars) {
        append_utf8(round, c);
        EXPECT_TRUE(xml_char_allowed(c)) << what << ": U+" << std::hex << static_cast<std::uint32_t>(c);
    }
    // A U+FFFD truly present in the text encodes back to the same bytes and passes; one that
    // replaced a broken byte does not.
    EXPECT_EQ(round, xml) << what << ": not UTF-8";
}

// PDF puts operands before their operator, so numbers pile up until an operator uses the last few
// and clears them. Operators without a case here, such as rg or w, merely clear them.
PdfDrawing pdf_drawing(const std::string& content) {
    PdfDrawing out;
    std::vector<double> numbers;
    std::string name, string;
    double size = 0.0;
    bool bold = false;
    PlotPoint origin;
    std::size_t i = 0;
    while (i < content.size()) {
        const char c = content[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '(') {
            string.clear();
            for (++i; i < content.size() && content[i] != ')'; ++i) {
                // The character after a backslash is taken as it stands, so an escaped parenthesis
                // does not end the string.
                if (content[i] == '\\' && i + 1 < content.size()) ++i;
                string.push_back(content[i]);
            }
            ++i;
        } else {
            const std::size_t end = content.find_first_of(" \n\r\t(", i);
            const std::string token = content.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? content.size() : end;
            char* stop = nullptr;
            const double v = std::strtod(token.c_str(), &stop);
            if (!token.empty() && stop == token.c_str() + token.size() && token[0] != '/') {
                numbers.push_back(v);
                continue;
            }
            const std::size_t k = numbers.size();
            if (token[0] == '/') {
                // The font name is kept apart from the numbers and waits for Tf: "/F2 10.00 Tf"
                // sets bold and size 10.
                name = token;
                continue;
            }
            if ((token == "m" || token == "l") && k >= 2) out.points.push_back({numbers[k - 2], numbers[k - 1]});
            if (token == "re" && k >= 4) {
                out.points.push_back({numbers[k - 4], numbers[k - 3]});
                // Two opposite corners are enough for a bounds check: "0 0 595 842 re" gives (0,
                // 0) and (595, 842).
                out.points.push_back({numbers[k - 4] + numbers[k - 2], numbers[k - 3] + numbers[k - 1]});
            }
            if (token == "Tf" && k >= 1) {
                size = numbers[k - 1];
                bold = name == "/F2";
            }
            // Td is relative in PDF, but pdf_text opens a new text object with one Td for each
            // text, so its operands are the position itself.
            if (token == "Td" && k >= 2) origin = {numbers[k - 2], numbers[k - 1]};
            if (token == "Tj") out.texts.push_back({origin.x, origin.y, size, bold, string});
            numbers.clear();
        }
    }
    return out;
}

std::vector<PlotPoint> pdf_path_points(const std::string& content) { return pdf_drawing(content).points; }

std::string winansi_to_utf8(std::string_view bytes) {
    // The characters behind each byte, found by asking the writer's own mapping of
    // every character up to U+2200 (the last WinAnsi has is U+2122).
    static const std::vector<char32_t> shown = [] {
        std::vector<char32_t> chars(256, U'?');
        // Counting down lets the lowest character win where several share a byte. A "?" also
        // stands for characters without a byte, so it is accepted for the question mark alone.
        for (char32_t c = 0x2200; c-- > 0;) {
            if (const char b = winansi_byte(c); b != '?' || c == U'?') chars[static_cast<unsigned char>(b)] = c;
        }
        return chars;
    }();
    std::string utf8;
    for (const char b : bytes) append_utf8(utf8, shown[static_cast<unsigned char>(b)]);
    return utf8;
}

// text_width_pt takes UTF-8, so the page's bytes are converted first; a lone 0x85, the ellipsis,
// would not be valid there.
double right_end(const PdfText& text) { return text.x + text_width_pt(winansi_to_utf8(text.bytes), text.size, text.bold); }

// Points exactly on the edge pass, as a full-page background needs. A text's y is its baseline, so
// its size is added for the top; descenders and line widths are not counted.
void expect_on_page(const std::string& content, const std::string& what) {
    const PdfDrawing d = pdf_drawing(content);
    for (const PlotPoint& p : d.points) {
        EXPECT_TRUE(p.x >= 0.0 && p.x <= PDF_PAGE_WIDTH && p.y >= 0.0 && p.y <= PDF_PAGE_HEIGHT)
            << what << ": a line point at " << p.x << ", " << p.y;
    }
    for (const PdfText& t : d.texts) {
        const double right = right_end(t);
        EXPECT_TRUE(t.x >= 0.0 && right <= PDF_PAGE_WIDTH && t.y >= 0.0 && t.y + t.size <= PDF_PAGE_HEIGHT)
            << what << ": text \"" << winansi_to_utf8(t.bytes) << "\" at " << t.x << " .. " << right << ", " << t.y;
    }
}

Trace trace_with_samples(std::vector<double> samples, double spacing_m, double range_m) {
    TraceHeader h;
    h.sample_spacing_m = spacing_m;
    h.acquisition_range_m = range_m;
    return Trace(h, Samples(std::move(samples)), {});
}

}  // namespace rv::test
