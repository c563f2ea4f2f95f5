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

// The classic look on every desktop, in the desktop's colours: the toolkit has
// loaded the desktop's theme and taken its palette, its fonts and button texts
// for the error box; from here on it takes no icons from it, and a theme that
// applies its settings later (qt6ct: style sheets, icon themes, a palette over the
// program's) leaves them out.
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
