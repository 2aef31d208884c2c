#pragma once
// Text helpers shared by the report writers: WinAnsi and XML character tests.
// UTF-8 and ASCII case helpers come from core/text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text.h"

namespace rv {

// The WinAnsi byte of a character, or '?' when WinAnsi has none.
char winansi_byte(char32_t c);

// True for the characters XML 1.0 allows in a document.
bool xml_char_allowed(char32_t c);

}  // namespace rv
