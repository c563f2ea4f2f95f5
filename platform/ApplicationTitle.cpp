#include "ApplicationTitle.h"

#include <algorithm>

namespace {

// How many bytes the UTF-8 sequence starting with `lead` takes: a character outside
// the Basic Multilingual Plane takes four, and stays whole.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string ApplicationTitle(std::string_view fileName)
{
    const std::string_view stem = fileName.substr(0, fileName.find('.'));
    if (stem.empty())
        return {};
    const std::size_t first = std::min(SequenceLength(static_cast<unsigned char>(stem.front())), stem.size());
    return std::string(stem.substr(0, first)) + LowerCase(stem.substr(first));
}
