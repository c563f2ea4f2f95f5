// Numbers as the read-outs show them: the optional-digit patterns "####" (no
// decimals) and "####.####" (up to four). Which separator the user wants is the
// caller's business; this only lays out the digits.
#pragma once

#include <string>
#include <string_view>

// The value cut to 18 significant digits (nearest, ties to even), then rounded
// half away from zero to `decimals` places. No leading zero before the separator,
// no grouping, no trailing fraction zeros; a value that rounds to zero gives "".
std::string FormatNumber(long double value, int decimals, std::string_view separator);
