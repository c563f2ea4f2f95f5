// For the tests: the text a control shows, as its system holds it (tests/linux/ and
// tests/wine/ each read their own). The program only ever writes these.
#pragma once

#include "Controls.h"

#include <string>

std::string CaptionOf(const TLabel& label);
std::string CaptionOf(const TButton& button);
std::string TextOf(const TStaticText& readout);
