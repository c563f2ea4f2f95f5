#include "DecimalSeparator.h"

#include "LocaleSeparator.h"

namespace {
std::string separator = ".";
}

const std::string& DecimalSeparator()
{
    return separator;
}

// Qt reads the regional settings from LC_ALL, LC_NUMERIC and LANG itself, with
// its own locale data: the locale need not be generated on the system.
void ReadDecimalSeparator()
{
    separator = SeparatorOf(QLocale::system());
}

std::string SeparatorOf(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    return point.size() == 1 ? point.toStdString() : std::string(".");
}
