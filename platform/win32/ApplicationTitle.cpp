/*
 * Lower-cases text through a wide copy that CharLowerBuffW changes in place.
 */
#include "ApplicationTitle.h"

#include "Text.h"

#include <windows.h>

std::string LowerCase(std::string_view text)
{
    std::wstring wide = Widen(text);
    CharLowerBuffW(wide.data(), DWORD(wide.size()));
    return Narrow(wide);
}
