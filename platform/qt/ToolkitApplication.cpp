#include "ToolkitApplication.h"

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

} // namespace

ToolkitApplication::ToolkitApplication()
    : QApplication(PrepareToolkit(), toolkitArguments)
{
    // The program ends when its main form closes, not with its last window.
    setQuitOnLastWindowClosed(false);
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
        setStyle(classic);
        setPalette(classic->standardPalette());
    }
    setDesktopFileName(QStringLiteral("io.github.quarzik.Quarzik"));
    setWindowIcon(QIcon(QPixmap(quarzik)));
}
