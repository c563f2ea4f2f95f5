// The application object on Qt: the toolkit started as the program needs it (its
// environment prepared by ToolkitEnvironment.h), what assistive technology is told
// about a form, the main form's first showing (placed and corrected by its
// FormWindow), the event loop and its nested passes, the end of the program on a
// closed main form or a termination signal (the caught signals of
// platform/linux/TerminationSignals.h, seen from the event loop), and the error box.
#include "Application.h"

#include "ApplicationTitle.h"
#include "DecimalSeparator.h"
#include "DisplayStart.h"
#include "ErrorBoxText.h"
#include "ExecutableName.h"
#include "FloatingPoint.h"
#include "FormWindow.h"
#include "ProcessorFault.h"
#include "ReadoutLabel.h"
#include "TerminationSignals.h"
#include "ToolkitEnvironment.h"
#include "X11.h"

#include "io.github.quarzik.Quarzik.xpm"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <functional>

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

// The toolkit's application object as the program starts it: fault translation and
// termination signals in place first, no command line, the classic Windows style,
// the program's icon.
class ToolkitApplication : public QApplication {
public:
    ToolkitApplication();
};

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

struct Application::Native {
    ToolkitApplication toolkit;
};

namespace {

QSocketNotifier* watcher = nullptr;

// From the event loop on, each time signals were caught (also those caught before),
// `onSignal` runs once, on the GUI thread.
void WatchTerminationSignals(std::function<void()> onSignal)
{
    if (TerminationSignalDescriptor() < 0)
        return;
    watcher = new QSocketNotifier(TerminationSignalDescriptor(), QSocketNotifier::Read, qApp);
    QObject::connect(watcher, &QSocketNotifier::activated, qApp, [onSignal = std::move(onSignal)] {
        DrainTerminationSignals();
        onSignal();
    });
}

// Stops watching: once the event loop has ended, when no one would see a signal
// in time. From here on a signal ends the process at once with `exitCode`, so that
// a teardown that hangs (an X server gone, a blocked accessibility call) can still
// be ended by the session or Ctrl+C, and ends as an orderly end would.
void StopWatchingTerminationSignals(int exitCode)
{
    // Still caught, not given back their default actions: a session manager sends
    // SIGHUP right behind SIGTERM, and the second must not end the program, while
    // its forms and the toolkit are torn down, otherwise than the first: with the
    // code of the orderly end.
    delete watcher;
    watcher = nullptr;
    EndOnTerminationSignals(exitCode);
}

// A form is a window to assistive technology, whatever widget it is built on; a
// read-out says what it holds.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (auto* form = dynamic_cast<FormWindow*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return ReadoutAccessibleFactory(className, object);
}

void InstallAccessibility()
{
    QAccessible::installFactory(AccessibleFactory);
}

// The message box that reports an error escaping one of the program's handlers:
// stop icon, one OK button, modal for the whole application.
void ShowErrorBox(const QString& caption, const QString& text, QWidget* owner)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, owner);
    // The button's own text, not a desktop theme's (GNOME's has a mnemonic, "&OK").
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // A message box has a title bar with a close box only: no minimise or maximise.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetExactTitle(&box, caption);
    box.exec();
}

} // namespace

Application::Application()
    : native_(std::make_unique<Native>())
{
    InstallAccessibility();
    title_ = ApplicationTitle(ExecutableFileName());
    ReadDecimalSeparator();
    RememberPlatformFpuState();
    WatchTerminationSignals([this] { CloseMainForm(); });
}

// The forms, then the toolkit, go with the members.
Application::~Application()
{
    StopWatchingTerminationSignals(ExitCode);
}

// Each form's window is one of its own to the window manager.
void Application::AttachWindow(TForm&) {}

void Application::RunEventLoop()
{
    native_->toolkit.exec();
}

// A termination signal ends the process with the code this end would have.
void Application::StopTakingEndRequests()
{
    StopWatchingTerminationSignals(ExitCode);
}

// X11 passes a program it starts no request to show its window otherwise. A window
// manager may activate the window as it maps it, while the wait lets the toolkit
// work: the first activation, and with it the measurement that blocks the program,
// waits until the outer frame is corrected.
void Application::ShowMainForm(TForm& form)
{
    auto* window = static_cast<FormWindow*>(form.Handle());
    window->PlaceByOuterFrame();
    window->HoldActivation(true);
    window->show();
    window->WaitUntilExposed();
    window->CorrectOuterFrame();
    window->HoldActivation(false);
    window->activateWindow();
    form.Activated();
}

void Application::DispatchPendingEvents(bool withInput)
{
    if (!withInput) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Pending repaints were drawn above; make sure they have reached the screen
    // before the caller goes on to block the loop. The sync dispatches what the
    // display sent meanwhile, input included, so it counts as this pass; past the
    // bound it is left to an outer pass.
    QGuiApplication::sync();
}

void Application::Terminate()
{
    terminated_ = true;
    QCoreApplication::quit();
    // A modal box may hold its own loop open, even before the main loop has started
    // (an error during the first activation); it ends with the program.
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
}

void Application::ShowException(std::string_view message)
{
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow()
                                                  : (mainForm_ ? mainForm_->Handle() : nullptr);
    ShowErrorBox(QString::fromStdString(title_),
                 QString::fromStdString(ErrorBoxText(message)), owner);
}
