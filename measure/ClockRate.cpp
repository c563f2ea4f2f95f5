/*
 * Keeps the latest calibrated rate and turns rates into text.
 */
#include "ClockRate.h"

#include "NumberText.h"

double ClockRateMHz = 0.0;

std::string RateText(double rateMHz, std::string_view separator)
{
    // Zero decimals: 0.5 gives "1 MHz", but 0.4 just " MHz".
    return FormatNumber(rateMHz, 0, separator) + " MHz";
}
