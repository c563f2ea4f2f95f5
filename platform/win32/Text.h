// Conversions between the program's UTF-8 text and the UTF-16 of the Windows API.
// Which text goes where is the caller's business.
#pragma once

#include <string>
#include <string_view>

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
