// The decimal separator a Qt locale gives, as the program uses it.
#pragma once

#include <QLocale>

#include <string>

// The locale's separator when it is a single character, "." otherwise.
std::string SeparatorOf(const QLocale& locale);
