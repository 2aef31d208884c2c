/*
 * Decodes and encodes UTF-8 and maps or tests single characters for the report writers. Decoding
 * accepts arbitrary bytes: what is not valid UTF-8 comes out as U+FFFD, so callers have no error
 * to handle. append_utf8 goes the other way, one code point at a time, which lets callers decode,
 * filter or cut, and encode again.
 */
#include "core/report/text_codec.h"

namespace rv {

std::vector<char32_t> decode_utf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    // Plain char may be signed, and then bytes from 0x80 up would be negative and pass the ASCII
    // test below.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t c = 0;
        char32_t min = 0;
        // The lead byte's top bits give the length, and min is the smallest code point that needs
        // that length. E2 80 A6 has length 3 and builds 0x2026.
        if ((b & 0xE0) == 0xC0) {
            len = 2, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, c = b & 0x07, min = 0x10000;
        }
        // A stray continuation byte or one from 0xF8 up leaves len at 0. The bound is tested
        // before the loop, so a sequence cut off by the end of the text is not read past it.
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Rejects overlong forms, values beyond Unicode and surrogates. C0 AF, for example, would
        // decode to 0x2F, which is below 0x80.
        if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(c);
            i += len;
        } else {
            // One replacement per bad byte keeps the decoder moving on any input.
            out.push_back(0xFFFD);
            // Stepping over one byte, not len, keeps a good character that follows a broken lead:
            // E2 41 gives U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}

// Expects a code point such as decode_utf8 yields; surrogates and values above 0x10FFFF are not
// checked here.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

char winansi_byte(char32_t c) {
    if (c < 0x80) return static_cast<char>(c);
    // In this range WinAnsi bytes equal the code points. The code points 0x80 to 0x9F are missing
    // from the table below too, so they end as '?'.
    if (c >= 0xA0 && c <= 0xFF) return static_cast<char>(c);
    // The characters WinAnsi places in 0x80..0x9F.
    struct Extra {
        char32_t code;
        unsigned char byte;
    };
    static constexpr Extra extras[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
        {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
        {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
        {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
        {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
    };
    for (const auto& e : extras) {
        if (e.code == c) return static_cast<char>(e.byte);
    }
    return '?';
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Explicit ranges keep the result independent of the locale and leave the bytes of
        // multi-byte characters unchanged.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool xml_char_allowed(char32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    return c <= 0x10FFFF;
}

}  // namespace rv
