#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int SignificantDigits = 18;

// Adds one unit in the last place of a digit string; returns true when the carry
// ran out of the front (all nines, or nothing kept at all).
bool IncrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

} // namespace

std::string FormatNumber(long double value, int decimals, std::string_view separator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    // "-d.ddddddddddddddddde+XX": always in the C locale, whatever the process's.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::scientific, SignificantDigits - 1);
    const std::string_view text(buffer, written.ptr);
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');

    std::string significant;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.')
            significant += c;

    const char* exponentText = text.data() + e + 1;
    if (*exponentText == '+')
        ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, text.data() + text.size(), exponent);

    // Digits before the decimal point; zero or negative for values below 1.
    int integerDigits = exponent + 1;
    const int kept = integerDigits + decimals;
    if (kept < 0)
        return {};

    std::string digits;
    if (kept >= SignificantDigits) {
        digits = significant + std::string(kept - SignificantDigits, '0');
    } else {
        digits = significant.substr(0, kept);
        if (significant[kept] >= '5' && IncrementDigits(digits)) {
            digits.insert(digits.begin(), '1');
            ++integerDigits;
        }
    }
    if (digits.find_first_not_of('0') == std::string::npos)
        return {};

    std::string whole;
    std::string fraction;
    if (integerDigits > 0) {
        whole = digits.substr(0, integerDigits);
        fraction = digits.substr(integerDigits);
    } else {
        fraction = std::string(-integerDigits, '0') + digits;
    }
    fraction.erase(fraction.find_last_not_of('0') + 1);

    std::string result = negative ? "-" : "";
    result += whole;
    if (!fraction.empty()) {
        result += separator;
        result += fraction;
    }
    return result;
}
