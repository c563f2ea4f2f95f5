/*
 * Lower-cases UTF-8 text through QString, so non-ASCII letters change too.
 */
#include "ApplicationTitle.h"

#include <QString>

std::string LowerCase(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}
