// The name of the program's own executable file, the source of its title
// (ApplicationTitle.h).
#pragma once

#include <string>

// The file name without its folder, in UTF-8, decoded as the system decodes file
// names: bytes not valid in its encoding become replacement characters, so the name
// is never empty where the file has one. Empty where the system does not tell.
std::string ExecutableFileName();
