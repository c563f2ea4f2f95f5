#include "Application.h"

#include "DecimalSeparator.h"
#include "ErrorReport.h"
#include "FloatingPoint.h"
#include "FrameExtents.h"
#include "ProcessorFault.h"
#include "ReadoutAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The program reads no command line; the toolkit is started with none either.
int argumentCount = 1;
char programName[] = "quarzik";
char* toolkitArguments[] = {programName, nullptr};

Application* theApplication = nullptr;
int terminationPipe[2] = {-1, -1};

// Starting the program's window on X11 without a window manager's answer or an
// exposure would be a broken start; neither takes this long on a working display.
constexpr int ExposureTimeoutMs = 2000;

int& PrepareToolkit()
{
    // Before the toolkit starts: with the counter forbidden, even its first look at
    // the clock needs the translation in place.
    InstallFaultTranslation();
    // The form scales itself to the screen's density; the toolkit must not scale again.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Only X11 lets a window open where it was designed to; on a Wayland session the
    // program goes through XWayland unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Without a session bus, D-Bus would start one of its own through the X server,
    // and leave it running after the program ends.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return argumentCount;
}

void OnTerminationSignal(int)
{
    const char byte = 0;
    [[maybe_unused]] const auto written = write(terminationPipe[1], &byte, 1);
}

// A form is a window to assistive technology, whatever widget it is built on; its
// read-outs say what they hold.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (auto* form = dynamic_cast<TForm*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return ReadoutAccessibleFactory(className, object);
}

QRect DesignedFrame(const TForm* form)
{
    const Bounds& frame = form->Description().frame;
    return {frame.left, frame.top, frame.width, frame.height};
}

// The client area is placed, not the frame: once its native window exists, the
// toolkit positions a window by its client area, and the window manager keeps it
// where it was put.
void PlaceByOuterFrame(TForm* form)
{
    const QMargins margins = RequestFrameExtents(form).value_or(QMargins());
    form->setGeometry(DesignedFrame(form).marginsRemoved(margins));
}

void WaitUntilExposed(TForm* form)
{
    QWindow* window = form->windowHandle();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(ExposureTimeoutMs);
    while (window && !window->isExposed() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

// A window manager that did not answer the frame request has still framed the
// window by now; correct the outer size if it differs from the design.
void CorrectOuterFrame(TForm* form)
{
    const QRect frame = form->frameGeometry();
    const QRect client = form->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect wanted = DesignedFrame(form).marginsRemoved(margins);
    if (client != wanted)
        form->setGeometry(wanted);
}

} // namespace

QString ApplicationTitle(const QString& fileName)
{
    const QString stem = fileName.section(QLatin1Char('.'), 0, 0);
    return stem.left(1) + stem.mid(1).toLower();
}

ShowRequest LaunchShowRequest()
{
    return ShowRequest::Normal;
}

Application::Application()
    : QApplication(PrepareToolkit(), toolkitArguments)
{
    theApplication = this;
    setQuitOnLastWindowClosed(false);
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
        setStyle(classic);
        setPalette(classic->standardPalette());
    }
    QAccessible::installFactory(AccessibleFactory);
    title_ = ApplicationTitle(QFileInfo(applicationFilePath()).fileName());
    ReadDecimalSeparator();
    RememberToolkitFpuState();
    WatchTerminationSignals();
}

Application::~Application()
{
    forms_.clear();
    theApplication = nullptr;
}

Application* Application::Instance()
{
    return theApplication;
}

void Application::AdoptForm(std::unique_ptr<TForm> form)
{
    if (!mainForm_) {
        mainForm_ = form.get();
        mainForm_->installEventFilter(this);
    }
    forms_.push_back(std::move(form));
}

int Application::Run(ShowRequest request)
{
    if (mainForm_) {
        ShowMainForm(mainForm_, request);
        if (!terminated_)
            exec();
    }
    mainForm_ = nullptr;
    forms_.clear();
    return 0;
}

void Application::ShowMainForm(TForm* form, ShowRequest request)
{
    PlaceByOuterFrame(form);
    switch (request) {
    case ShowRequest::Maximized:
        form->showMaximized();
        break;
    case ShowRequest::MinimizedWithoutActivation:
        // It stays an icon until the user restores it; that first real activation
        // is the one that runs the activation handler.
        form->setAttribute(Qt::WA_ShowWithoutActivating);
        form->showMinimized();
        return;
    case ShowRequest::Normal:
        form->show();
        break;
    }
    WaitUntilExposed(form);
    if (request == ShowRequest::Normal)
        CorrectOuterFrame(form);
    form->activateWindow();
    form->Activated();
}

void Application::ProcessMessages()
{
    ToolkitFpuScope toolkit;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Pending repaints were drawn above; make sure they have reached the screen
    // before the caller goes on to block the loop.
    QGuiApplication::sync();
}

void Application::Terminate()
{
    terminated_ = true;
    quit();
    // A modal box may hold its own loop open, even before the main loop has started
    // (an error during the first activation); it ends with the program.
    if (QWidget* modal = activeModalWidget())
        modal->close();
}

void Application::ShowException(const QString& message)
{
    QWidget* owner = activeWindow() ? activeWindow() : mainForm_;
    ShowErrorBox(title_, message, owner);
}

bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        ReadDecimalSeparator();
    return QApplication::event(event);
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the main form ends the program; nothing objects to it.
    if (watched == mainForm_ && event->type() == QEvent::Close)
        Terminate();
    return QApplication::eventFilter(watched, event);
}

void Application::WatchTerminationSignals()
{
    // Logout and shutdown reach a program as SIGTERM (and a terminal's Ctrl+C as
    // SIGINT); both close the main form from the event loop, the orderly way.
    if (pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        while (read(terminationPipe[0], &byte, 1) > 0) {
        }
        if (mainForm_)
            mainForm_->close();
        else
            Terminate();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
