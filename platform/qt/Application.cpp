// The application object on Qt: the toolkit started as the program needs it
// (ToolkitApplication), what assistive technology is told about a form, the main
// form's first showing (placed and corrected by its FormWindow), the event loop and
// its nested passes, the end of the program on a closed main form or a termination
// signal (the caught signals, platform/linux/TerminationSignals.h, seen from the
// event loop), and the error box.
#include "Application.h"

#include "ApplicationTitle.h"
#include "DecimalSeparator.h"
#include "ErrorBoxText.h"
#include "ExecutableName.h"
#include "FloatingPoint.h"
#include "FormWindow.h"
#include "ReadoutLabel.h"
#include "TerminationSignals.h"
#include "ToolkitApplication.h"
#include "X11.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QWidget>

#include <functional>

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
