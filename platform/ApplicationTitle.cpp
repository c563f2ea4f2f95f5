#include "ApplicationTitle.h"

#include "Utf8Sequence.h"

#include <algorithm>

std::string ApplicationTitle(std::string_view fileName)
{
    const std::string_view stem = fileName.substr(0, fileName.find('.'));
    if (stem.empty())
        return {};
    // The first character stays whole, four bytes for one outside the Basic
    // Multilingual Plane; a byte that starts no character is kept on its own.
    const std::size_t first = std::max<std::size_t>(Utf8SequenceLength(stem), 1);
    return std::string(stem.substr(0, first)) + LowerCase(stem.substr(first));
}
