#pragma once
// Text helpers every part of core shares: UTF-8 decoding and encoding (texts are
// counted, cut and converted per Unicode character) and ASCII case mapping.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// Decodes the character at text[i] (i < size) and moves i past it. A byte that
// does not start a valid sequence (overlong, surrogate, beyond U+10FFFF, cut
// short) gives U+FFFD and moves i by one byte, so any input is consumed.
char32_t next_code_point(std::string_view text, std::size_t& i);

// The characters of a UTF-8 text, bad bytes as U+FFFD (see next_code_point).
std::vector<char32_t> decode_utf8(std::string_view text);

// Appends the UTF-8 form of one character.
void append_utf8(std::string& out, char32_t c);

// The text as valid UTF-8: bytes that are not UTF-8 become U+FFFD.
std::string valid_utf8_text(std::string_view bytes);

// True when every byte belongs to a valid sequence (see next_code_point).
bool is_valid_utf8(std::string_view text);

// The longest start of the text that has at most `max_bytes` bytes and does not
// end inside a character.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// The text with A-Z turned into a-z (ascii_lower) or a-z into A-Z (ascii_upper);
// every other byte stays.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

// True when the texts are equal once A-Z are taken as a-z.
bool equals_ascii_nocase(std::string_view a, std::string_view b);

}  // namespace rv
