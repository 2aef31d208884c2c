#pragma once
// Text helpers shared by the report writers: UTF-8 decoding (texts are counted,
// measured, cut and re-encoded per Unicode character), WinAnsi and XML character
// tests, and ASCII case mapping.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// The characters of a UTF-8 text; a byte that does not start a valid sequence
// (overlong, surrogate, beyond U+10FFFF, cut short) gives one U+FFFD.
std::vector<char32_t> decode_utf8(std::string_view text);

// Appends the UTF-8 form of one character.
void append_utf8(std::string& out, char32_t c);

// The WinAnsi byte of a character, or '?' when WinAnsi has none.
char winansi_byte(char32_t c);

// True for the characters XML 1.0 allows in a document.
bool xml_char_allowed(char32_t c);

// The text with A-Z turned into a-z (ascii_lower) or a-z into A-Z (ascii_upper);
// every other byte stays.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

}  // namespace rv
