#include "DecimalSeparator.h"

#include "Text.h"

#include <windows.h>

namespace {

std::string separator = ".";

// One character may take two UTF-16 units.
bool OneCharacter(std::wstring_view text)
{
    if (text.size() == 1)
        return !IS_HIGH_SURROGATE(text[0]);
    return text.size() == 2 && IS_HIGH_SURROGATE(text[0]) && IS_LOW_SURROGATE(text[1]);
}

} // namespace

const std::string& DecimalSeparator()
{
    return separator;
}

void ReadDecimalSeparator()
{
    wchar_t buffer[LOCALE_NAME_MAX_LENGTH] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, LOCALE_NAME_MAX_LENGTH);
    // The length counts the terminating zero; 0 is a failure.
    const std::wstring_view read(buffer, length > 0 ? length - 1 : 0);
    separator = OneCharacter(read) ? Narrow(read) : std::string(".");
}
