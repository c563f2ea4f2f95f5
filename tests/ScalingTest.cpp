#include "Scaling.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(RoundDiv, HalvesAwayFromZero)
{
    struct Case {
        long long numerator, denominator;
        int quotient;
    };
    const Case cases[] = {{5, 2, 3}, {-5, 2, -3}, {7, 2, 4}, {4, 3, 1}, {5, 3, 2}, {-4, 3, -1}, {0, 7, 0}, {5, -2, -3}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundDiv(c.numerator, c.denominator), c.quotient) << c.numerator << '/' << c.denominator;
}

TEST(Scaling, WindowFontFollowsDensity)
{
    struct Case {
        int density, height;
    };
    const Case cases[] = {{96, 11}, {120, 14}, {144, 17}, {192, 22}, {72, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(ScaledWindowFontHeight(11, c.density), c.height) << c.density;
}

TEST(Scaling, LineHeightFollowsTheDensityNotTheStandInFace)
{
    struct Case {
        int shown, shownAtDesignSize, lineHeight;
    };
    const Case cases[] = {
        {13, 13, 13}, // the designed face at 96 to 100 dpi
        {16, 13, 16}, // the designed face at 120 dpi
        {12, 12, 13}, // a stand-in 1 px shorter, at 97 to 100 dpi: no change
        {16, 12, 17}, // the same stand-in at 120 dpi: 17.3
        {25, 12, 27}, // and at 192 dpi: 27.1
        {14, 12, 15}, // 15.17
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesignFaceLineHeight(c.shown, c.shownAtDesignSize, 13), c.lineHeight) << c.shown << '/' << c.shownAtDesignSize;
}

TEST(Scaling, TheDesignedFaceGoesByItsOwnLinesAStandInByTheDesign)
{
    struct Case {
        ShownWindowFont font;
        int lineHeight;
    };
    const Case cases[] = {
        {{true, 16, 16}, 16}, // the designed face at 120 dpi: its 14 px have lines of 16
        {{true, 20, 16}, 20}, // at 144 dpi, whatever it measured at 11 px in that density's set
        {{true, 13, 13}, 13},
        {{false, 16, 12}, 17}, // a stand-in 1 px shorter at 11 px, shown at 14 px
        {{false, 12, 12}, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowFontLineHeight(c.font, 13), c.lineHeight)
            << c.font.designedFace << ' ' << c.font.lineHeight << '/' << c.font.lineHeightAtDesignSize;
}

TEST(Scaling, AFaceReportingLinesOfNoHeightScalesNothing)
{
    const ShownWindowFont fonts[] = {
        {true, 0, 0}, // the designed face, without lines
        {true, -1, 0},
        {false, 16, 0}, // a stand-in without lines at the designed size
        {false, 0, 12}, // nor at the scaled one
        {false, -3, -2},
    };
    const Bounds readout = {8, 120, 209, 25};
    for (const ShownWindowFont& font : fonts) {
        const int lineHeight = WindowFontLineHeight(font, 13);
        EXPECT_EQ(lineHeight, 13) << font.designedFace << ' ' << font.lineHeight << '/' << font.lineHeightAtDesignSize;
        const FormScaling scaling(120, lineHeight, 13);
        EXPECT_EQ(scaling.Place(readout), readout);
        EXPECT_EQ(scaling.FontHeight(16), 16);
    }
}

TEST(Scaling, NothingChangesWhereTheLineHeightOrTheDensityHasNot)
{
    struct Case {
        int density, lineHeight;
    };
    const Case cases[] = {
        // 100 dpi keeps the 11 px window font and its 13 px lines; a point size taken
        // through 100 dpi would turn 16 px into 17.
        {100, 13},
        // At 96 dpi a face whose lines measure otherwise changes nothing either.
        {96, 16},
        {96, 12},
    };
    const Bounds readout = {8, 120, 209, 25};
    for (const Case& c : cases) {
        const FormScaling scaling(c.density, c.lineHeight, 13);
        for (const int height : {11, 13, 16})
            EXPECT_EQ(scaling.FontHeight(height), height) << c.density << " dpi, lines of " << c.lineHeight;
        EXPECT_EQ(scaling.Place(readout), readout) << c.density << " dpi, lines of " << c.lineHeight;
    }
}

TEST(Scaling, ADensityNoScreenHasCountsAsNotGiven)
{
    struct Case {
        double density;
        int used;
    };
    const Case cases[] = {
        {1, DesignDensity},
        {9999, DesignDensity},
        {1000000, DesignDensity},
        {0.96, DesignDensity},       // a scale factor of 0.01
        {96000000, DesignDensity},   // and of 1000000
        {std::numeric_limits<double>::infinity(), DesignDensity},
        {std::numeric_limits<double>::quiet_NaN(), DesignDensity},
        {LowestDensity - 0.6, DesignDensity},
        {LowestDensity, LowestDensity},
        {120, 120},
        {143.6, 144},
        {HighestDensity, HighestDensity},
        {HighestDensity + 0.4, DesignDensity},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenDensityOrDesign(c.density), c.used) << c.density;
}

TEST(Scaling, EdgesScaleAndSizesFollowThem)
{
    struct Case {
        Bounds design;
        int lineHeight;
        Bounds scaled;
    };
    const Case cases[] = {
        {{8, 80, 97, 25}, 16, {10, 98, 119, 31}},   // right edge 105*16/13 = 129.2 -> 129
        {{232, 32, 57, 25}, 16, {286, 39, 70, 31}},
        {{8, 120, 209, 25}, 26, {16, 240, 418, 50}},
        {{8, 8, 51, 13}, 13, {8, 8, 51, 13}},
        {{120, 80, 97, 25}, 10, {92, 62, 75, 19}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleBounds(c.design, c.lineHeight, 13), c.scaled) << c.design.left << ',' << c.design.top;
}

TEST(Scaling, ControlFontsGoThroughPoints)
{
    struct Case {
        int height, density, lineHeight, scaled;
    };
    const Case cases[] = {
        {13, 120, 16, 17}, // 7.8 -> 8 pt, x16/13 = 9.8 -> 10 pt, 16.7 -> 17 px
        {16, 120, 16, 20}, // 9.6 -> 10 pt, 12.3 -> 12 pt, 20 px
        {13, 192, 26, 27}, // 4.875 -> 5 pt, 10 pt, 26.7 -> 27 px
        {13, 144, 13, 14}, // 6.5 -> 7 pt (halves away from zero), 14 px
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaledFontHeight(c.height, c.density, c.lineHeight, 13), c.scaled)
            << c.height << " px at " << c.density;
}

} // namespace
