// The application object on Qt: the toolkit started as the program needs it
// (ToolkitApplication), the main form's first showing (WindowPlacement), the event
// loop and its nested passes, the end of the program on a closed main form or a
// termination signal, and the error box.
#include "Application.h"

#include "Accessibility.h"
#include "ApplicationTitle.h"
#include "DecimalSeparator.h"
#include "ErrorBox.h"
#include "ErrorBoxText.h"
#include "ExecutableName.h"
#include "FloatingPoint.h"
#include "FormWindow.h"
#include "TerminationWatch.h"
#include "ToolkitApplication.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QWidget>

struct Application::Native {
    ToolkitApplication toolkit;
};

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
    PlaceByOuterFrame(form);
    window->HoldActivation(true);
    window->show();
    WaitUntilExposed(window);
    CorrectOuterFrame(form);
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
