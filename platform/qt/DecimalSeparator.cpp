#include "DecimalSeparator.h"

#include <QLocale>

// Qt reads the regional settings from LC_ALL, LC_NUMERIC and LANG itself, with
// its own locale data: the locale need not be generated on the system.
void ReadDecimalSeparator()
{
    UseDecimalSeparator(QLocale::system().decimalPoint().toStdString());
}
