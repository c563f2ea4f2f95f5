// The rule for one character of UTF-8 text: how many bytes the well-formed
// sequence at the start of a text takes. Pure text; what a caller makes of a
// malformed one (a fallback, a byte on its own) is the caller's.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the one well-formed UTF-8 sequence `text` starts with (1 to 4), or 0
// when it starts with none: empty, a stray continuation byte, a sequence cut short,
// an overlong form, a UTF-16 surrogate or a code point past U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text);
