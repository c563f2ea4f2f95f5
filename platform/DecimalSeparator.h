// The user's decimal separator, taken from the regional settings when the
// application starts and, on Windows, again whenever the system announces a change
// of them (a Linux desktop announces none to a running program). The
// rule for what the settings give is here; fetching their text is the platform's,
// and the number texts themselves are laid out in measure/.
#pragma once

#include <string>
#include <string_view>

// The separator as UTF-8; "." until read.
const std::string& DecimalSeparator();

// The platform's: fetches the separator text the settings give now and hands it to
// UseDecimalSeparator.
void ReadDecimalSeparator();

// What the program makes of the settings' separator text (UTF-8): the text itself
// when it is exactly one character, "." when it is empty, longer, or not a
// character at all (invalid UTF-8, or the replacement of an undecodable one).
std::string SeparatorFrom(std::string_view settingText);

// Makes SeparatorFrom(settingText) the separator.
void UseDecimalSeparator(std::string_view settingText);
