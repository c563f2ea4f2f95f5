#include "DecimalSeparator.h"

namespace {
std::string separator = ".";
}

const std::string& DecimalSeparator()
{
    return separator;
}

void ReadDecimalSeparator()
{
    separator = SeparatorOf(QLocale::system());
}

std::string SeparatorOf(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    return point.size() == 1 ? point.toStdString() : std::string(".");
}
