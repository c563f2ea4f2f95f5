#include "DecimalSeparator.h"

#include "Text.h"

#include <windows.h>

void ReadDecimalSeparator()
{
    wchar_t buffer[LOCALE_NAME_MAX_LENGTH] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, LOCALE_NAME_MAX_LENGTH);
    // The length counts the terminating zero; 0 is a failure.
    UseDecimalSeparator(Narrow(std::wstring_view(buffer, length > 0 ? length - 1 : 0)));
}
