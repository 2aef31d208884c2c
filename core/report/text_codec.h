#pragma once
// UTF-8 decoding shared by the report writers: texts are counted, measured,
// cut and re-encoded per Unicode character.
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

}  // namespace rv
