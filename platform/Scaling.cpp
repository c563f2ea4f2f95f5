/*
 * Scales a designed form's pixel measures to a screen density, in integer arithmetic whose
 * divisions all round through RoundDiv. The density gives the window font's height; the line
 * height that font then shows, set against the design's, is the ratio for edges and control fonts.
 * FormScaling keeps that ratio and settles at construction whether it applies.
 */
#include "Scaling.h"

#include <cmath>

namespace {

// A font that reports lines of no height (a broken face, a metrics call that
// failed) gives no line height to scale by; the design's own is used instead.
bool LineHeightGiven(int lineHeight)
{
    return lineHeight > 0;
}

} // namespace

bool PlausibleDensity(double density)
{
    return density >= LowestDensity && density <= HighestDensity;
}

int ScreenDensityOrDesign(double density)
{
    // The range check comes first because lround has no defined result for a NaN or a value too
    // large for long.
    return PlausibleDensity(density) ? static_cast<int>(std::lround(density)) : DesignDensity;
}

int RoundDiv(long long numerator, long long denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Doubling both terms adds an exact half even for an odd denominator: -7 / 2 gives (14 + 2) /
    // 4 = 4, then -4.
    const long long magnitude = ((numerator < 0 ? -numerator : numerator) * 2 + denominator) / (2 * denominator);
    return static_cast<int>(numerator < 0 ? -magnitude : magnitude);
}

int ScaledWindowFontHeight(int designHeight, int density)
{
    return RoundDiv(static_cast<long long>(designHeight) * density, DesignDensity);
}

int DesignFaceLineHeight(int shown, int shownAtDesignSize, int designLineHeight)
{
    if (!LineHeightGiven(shown) || !LineHeightGiven(shownAtDesignSize))
        return designLineHeight;
    return RoundDiv(static_cast<long long>(designLineHeight) * shown, shownAtDesignSize);
}

int WindowFontLineHeight(const ShownWindowFont& font, int designLineHeight)
{
    if (font.designedFace)
        return LineHeightGiven(font.lineHeight) ? font.lineHeight : designLineHeight;
    return DesignFaceLineHeight(font.lineHeight, font.lineHeightAtDesignSize, designLineHeight);
}

Bounds ScaleBounds(const Bounds& bounds, int lineHeight, int designLineHeight)
{
    auto edge = [&](int value) { return RoundDiv(static_cast<long long>(value) * lineHeight, designLineHeight); };
    const int left = edge(bounds.left);
    const int top = edge(bounds.top);
    // Far edges are scaled rather than sizes, so controls that touch in the design still touch: at
    // 20/16, left 1 and width 5 give edges 1 and 8, so width 7.
    const int right = edge(bounds.left + bounds.width);
    const int bottom = edge(bounds.top + bounds.height);
    return {left, top, right - left, bottom - top};
}

int ScaledFontHeight(int designHeight, int density, int lineHeight, int designLineHeight)
{
    // Rounding to whole points shows in the result: 14 at density 96 becomes 11 points and returns
    // as 15 even at a ratio of 1, which FormScaling avoids by skipping the call.
    const int points = RoundDiv(static_cast<long long>(designHeight) * 72, density);
    const int scaledPoints = RoundDiv(static_cast<long long>(points) * lineHeight, designLineHeight);
    return RoundDiv(static_cast<long long>(scaledPoints) * density, 72);
}

FormScaling::FormScaling(int density, int lineHeight, int designLineHeight)
    : density_(density)
    , lineHeight_(lineHeight)
    , designLineHeight_(designLineHeight)
    , rescale_(density != DesignDensity && lineHeight != designLineHeight)
{
}

Bounds FormScaling::Place(const Bounds& designed) const
{
    return rescale_ ? ScaleBounds(designed, lineHeight_, designLineHeight_) : designed;
}

int FormScaling::FontHeight(int designedHeight) const
{
    return rescale_ ? ScaledFontHeight(designedHeight, density_, lineHeight_, designLineHeight_) : designedHeight;
}
