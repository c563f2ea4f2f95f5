// The user's decimal separator, taken from the regional settings when the
// application starts and again whenever the system announces a change of them. The
// number texts themselves are laid out in measure/.
#pragma once

#include <string>

// The separator as UTF-8; "." until read, and where the settings give none or more
// than one character.
const std::string& DecimalSeparator();

void ReadDecimalSeparator();
