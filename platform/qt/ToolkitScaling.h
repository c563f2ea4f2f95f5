// The screen's density as the desktop asks it of every program of the toolkit, taken
// over from the toolkit: the form scales itself once, in device pixels, so before the
// toolkit starts its own scaling is switched off and its scale factors are removed.
#pragma once

// Before the toolkit starts: keeps the global scale factor (QT_SCALE_FACTOR) and
// removes it, the per-screen factors and the automatic scaling from the environment.
void TakeOverToolkitScaling();

// An ordinary program's density on a screen whose unscaled logical density is
// `logicalDpi`: its device pixel ratio times its logical dots per inch. A per-screen
// factor changes both in opposite ways; only the global factor remains. Where either
// leads to a density no screen has (Scaling.h), it counts as not given.
int DesktopDensity(double logicalDpi);
