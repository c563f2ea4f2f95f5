#include "ToolkitApplication.h"

#include "DisplayStart.h"
#include "ProcessorFault.h"
#include "TerminationSignals.h"
#include "ToolkitEnvironment.h"

#include "io.github.quarzik.Quarzik.xpm"

#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

namespace {

// The program reads no command line; the toolkit is started with none either.
int argumentCount = 1;
char programName[] = "quarzik";
char* toolkitArguments[] = {programName, nullptr};

int& PrepareToolkit()
{
    CatchTerminationSignals();
    // Before the toolkit starts: with the counter forbidden, even its first look at
    // the clock needs the translation in place.
    InstallFaultTranslation();
    PrepareToolkitEnvironment();
    return argumentCount;
}

// The classic look in the desktop's colours. The toolkit documents no way to take
// only the palette of the desktop's theme: desktop settings turned off before the
// application object exists, where its documentation places the call, keep the
// theme's palette out with the rest (no theme is chosen for the desktop the session
// names, and qt6ct reads no settings). So the toolkit starts with the desktop's
// theme, which gives the application its palette and its font, and the call comes
// after. There, in Qt 6.4 and 6.8 alike, it does only this (qt6ct's platform theme,
// and the toolkit's QCommonStyle and QWidget read the setting later; everything else
// that reads it ran while the application object was made):
// - qt6ct's settings, queued to be applied once the program runs, are not applied:
//   its style sheet, its icon theme and its font stay out;
// - the style draws its own standard icons, the error box's stop icon among them,
//   not the icon theme's;
// - a theme change at run time does not polish the widgets again.
// The window's tests show the first two on the screen, and that the palette stays.
// The font stays too; only the error box shows it (the form's fonts are its own).
void KeepDesktopColoursOnly()
{
    QApplication::setDesktopSettingsAware(false);
}

} // namespace

ToolkitApplication::ToolkitApplication()
    : QApplication(PrepareToolkit(), toolkitArguments)
{
    DisplayStarted();
    // The program ends when its main form closes, not with its last window.
    setQuitOnLastWindowClosed(false);
    KeepDesktopColoursOnly();
    // Setting no palette of its own leaves the toolkit's choice in force: the desktop
    // theme's colours where it gives any, otherwise the toolkit's own light grey.
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows")))
        setStyle(classic);
    setDesktopFileName(QStringLiteral("io.github.quarzik.Quarzik"));
    setWindowIcon(QIcon(QPixmap(quarzik)));
}
