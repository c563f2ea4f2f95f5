// The application title, the caption of error boxes and the taskbar entry's text:
// the executable's file name cut at its first full stop, its first character kept
// as it is and the rest in lower case ("ABC.Tool.EXE" gives "Abc"). Getting the file
// name and decoding it as the system decodes file names are the platform's, and so is
// the lower case, which follows the system's own case mapping.
#pragma once

#include <string>
#include <string_view>

// From the file name without its folder, in UTF-8.
std::string ApplicationTitle(std::string_view fileName);

// The platform's lower case of UTF-8 text.
std::string LowerCase(std::string_view text);
