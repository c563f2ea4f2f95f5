// The user's decimal separator, taken from the system locale when the application
// starts and again when the toolkit announces a locale change. The number texts
// themselves are laid out elsewhere.
#pragma once

#include <QLocale>

#include <string>

// The separator as UTF-8; "." until read.
const std::string& DecimalSeparator();

void ReadDecimalSeparator();

// The locale's separator when it is a single character, "." otherwise.
std::string SeparatorOf(const QLocale& locale);
