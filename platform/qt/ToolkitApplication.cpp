#include "ToolkitApplication.h"

#include "DecimalSeparator.h"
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

// The classic look in the desktop's colours. The toolkit has started with the
// desktop's theme and taken its palette, and its font, which the error box shows.
// From here on the rest of the theme stays out: the style draws its own icons, not
// the theme's, and a theme that applies its settings once the program runs (qt6ct:
// a style sheet, an icon theme) leaves them alone.
void KeepDesktopColoursOnly()
{
    QApplication::setDesktopSettingsAware(false);
}

} // namespace

ToolkitApplication::ToolkitApplication()
    : QApplication(PrepareToolkit(), toolkitArguments)
{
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

bool ToolkitApplication::event(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        ReadDecimalSeparator();
    return QApplication::event(event);
}
