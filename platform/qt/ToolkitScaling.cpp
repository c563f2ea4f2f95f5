#include "ToolkitScaling.h"

#include "Scaling.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

constexpr char GlobalScaleFactor[] = "QT_SCALE_FACTOR";
constexpr char ScreenScaleFactors[] = "QT_SCREEN_SCALE_FACTORS";
constexpr char AutomaticScaling[] = "QT_ENABLE_HIGHDPI_SCALING";

double globalFactor = 1.0;

} // namespace

void TakeOverToolkitScaling()
{
    // Read as the toolkit reads it: a positive number, anything else ignored.
    bool ok = false;
    const double factor = qgetenv(GlobalScaleFactor).toDouble(&ok);
    globalFactor = ok && factor > 0 ? factor : 1.0;
    qunsetenv(GlobalScaleFactor);
    qunsetenv(ScreenScaleFactors);
    qputenv(AutomaticScaling, "0");
}

int DesktopDensity(double logicalDpi)
{
    // A factor that takes the density where no screen is, is taken as not given.
    const double scaled = logicalDpi * globalFactor;
    return ScreenDensityOrDesign(PlausibleDensity(scaled) ? scaled : logicalDpi);
}
