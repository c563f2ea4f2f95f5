#include "DecimalSeparator.h"

#include "Utf8Sequence.h"

namespace {

std::string separator = ".";

constexpr std::string_view Fallback = ".";
// What a decoder puts where it met text it could not decode (U+FFFD).
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

} // namespace

const std::string& DecimalSeparator()
{
    return separator;
}

std::string SeparatorFrom(std::string_view settingText)
{
    if (settingText.empty() || settingText == ReplacementCharacter
        || Utf8SequenceLength(settingText) != settingText.size())
        return std::string(Fallback);
    return std::string(settingText);
}

void UseDecimalSeparator(std::string_view settingText)
{
    separator = SeparatorFrom(settingText);
}
