// The arithmetic that adapts a form designed at 96 pixels per inch to the screen's
// density: the window font's new height, and, when its line height no longer
// matches the design, every control's edges and fonts. Applying it is Form's job.
#pragma once

inline constexpr int DesignDensity = 96;

// The densities a screen can have: from half the design's (a small low-resolution
// panel) to five times it (the largest scaling Windows offers). A density outside,
// which no screen has, is a mistake in a setting and taken as not given: the form
// keeps its design there rather than shrink to nothing or grow past any screen.
inline constexpr int LowestDensity = DesignDensity / 2;
inline constexpr int HighestDensity = DesignDensity * 5;

// Whether `density` lies in that range; not a number does not.
bool PlausibleDensity(double density);

// `density` rounded where it is plausible, the design's density where not.
int ScreenDensityOrDesign(double density);

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// numerator / denominator rounded to the nearest integer, halves away from zero.
// The denominator must not be 0: callers pass no figure measured by the platform.
int RoundDiv(long long numerator, long long denominator);

int ScaledWindowFontHeight(int designHeight, int density);

// The window font's line height as the designed face would have it at the scaled
// size: the line height of the face actually shown, relative to that face's own at
// the designed size. A stand-in face whose lines are a pixel shorter than the
// designed one's must not shrink the window where the density has not changed it.
// A line height of 0 or less is not given: the design's is returned.
int DesignFaceLineHeight(int shown, int shownAtDesignSize, int designLineHeight);

// The window font as the platform made it at the scaled size.
struct ShownWindowFont {
    bool designedFace;         // the designed face itself, not a stand-in
    int lineHeight;            // its line height at the scaled size
    int lineHeightAtDesignSize; // a stand-in's line height at the designed character height
};

// The line height the scaling goes by: the designed face's own where it is shown
// (its lines at a density need not follow its lines at 96 pixels per inch: a bitmap
// face brings another set of sizes), a stand-in's normalised to the design; where
// the face reports lines of no height, the design's, so nothing is scaled by it.
int WindowFontLineHeight(const ShownWindowFont& font, int designLineHeight);

// Each edge times lineHeight / designLineHeight; width and height follow the edges.
Bounds ScaleBounds(const Bounds& bounds, int lineHeight, int designLineHeight);

// A control font given by character height: converted to points at the screen's
// density, scaled by the line-height ratio, and converted back to pixels.
int ScaledFontHeight(int designHeight, int density, int lineHeight, int designLineHeight);

// One form's scaling at one density, decided once its window font's line height
// there is known (as WindowFontLineHeight gives it): controls stay as designed at
// 96 pixels per inch and wherever that line height has not changed.
class FormScaling {
public:
    FormScaling(int density, int lineHeight, int designLineHeight);

    int LineHeight() const { return lineHeight_; }
    Bounds Place(const Bounds& designed) const;
    // A control font given by its designed character height.
    int FontHeight(int designedHeight) const;

private:
    int density_;
    int lineHeight_;
    int designLineHeight_;
    bool rescale_;
};
