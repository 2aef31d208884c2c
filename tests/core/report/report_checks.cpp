#include "tests/core/report/report_checks.h"

#include <gtest/gtest.h>

#include "core/report/text_codec.h"

namespace rv::test {

std::size_t count_of(std::string_view hay, std::string_view needle) {
    std::size_t n = 0;
    for (std::size_t at = hay.find(needle); at != std::string_view::npos; at = hay.find(needle, at + needle.size())) ++n;
    return n;
}

void expect_pdf_structure(const std::string& doc, std::size_t pages) {
    const std::size_t sx = doc.rfind("startxref\n");
    ASSERT_NE(sx, std::string::npos);
    const std::size_t xref = std::stoul(doc.substr(sx + 10));
    ASSERT_LT(xref, doc.size());
    ASSERT_EQ(doc.compare(xref, 7, "xref\n0 "), 0);
    const std::size_t count = std::stoul(doc.substr(xref + 7));
    const std::size_t table = doc.find('\n', xref + 5) + 1;
    EXPECT_EQ(doc.compare(table, 20, "0000000000 65535 f \n"), 0);
    for (std::size_t n = 1; n < count; ++n) {
        const std::size_t off = std::stoul(doc.substr(table + 20 * n, 10));
        const std::string head = std::to_string(n) + " 0 obj\n";
        EXPECT_EQ(doc.compare(off, head.size(), head), 0) << "object " << n;
    }
    EXPECT_NE(doc.find("<< /Size " + std::to_string(count) + " /Root 1 0 R >>"), std::string::npos);
    for (std::size_t at = doc.find("<< /Length "); at != std::string::npos; at = doc.find("<< /Length ", at + 1)) {
        const std::size_t len = std::stoul(doc.substr(at + 11));
        const std::size_t start = doc.find(">>\nstream\n", at) + 10;
        EXPECT_EQ(doc.compare(start + len, 9, "endstream"), 0) << "stream at " << at;
    }
    EXPECT_EQ(count_of(doc, "/Type /Page /Parent"), pages);
    EXPECT_NE(doc.find("/Count " + std::to_string(pages) + " >>"), std::string::npos);
}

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
    EXPECT_EQ(round, xml) << what << ": not UTF-8";
}

Trace trace_with_samples(std::vector<double> samples, double spacing_m, double range_m) {
    TraceHeader h;
    h.sample_spacing_m = spacing_m;
    h.acquisition_range_m = range_m;
    return Trace(h, Samples(std::move(samples)), {});
}

}  // namespace rv::test
