// The application object on Qt: a QApplication with the classic Windows style,
// showing the main form by its outer frame, and ending the program in order on a
// closed main form or a termination signal.
#include "Application.h"

#include "ApplicationTitle.h"
#include "DecimalSeparator.h"
#include "DisplayCheck.h"
#include "ErrorBox.h"
#include "ErrorReport.h"
#include "EventNesting.h"
#include "FloatingPoint.h"
#include "FormWindow.h"
#include "FrameExtents.h"
#include "ProcessorFault.h"
#include "ReadoutAccessible.h"
#include "TerminationSignals.h"
#include "TerminationWatch.h"
#include "ToolkitScaling.h"

#include "io.github.quarzik.Quarzik.xpm"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// The program reads no command line; the toolkit is started with none either.
int argumentCount = 1;
char programName[] = "quarzik";
char* toolkitArguments[] = {programName, nullptr};

Application* theApplication = nullptr;

// Starting the program's window on X11 without a window manager's answer or an
// exposure would be a broken start; neither takes this long on a working display.
constexpr int ExposureTimeoutMs = 2000;

bool IsPrivateDirectory(const char* path)
{
    struct stat status = {};
    return path && stat(path, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid()
           && (status.st_mode & 07777) == S_IRWXU;
}

// The toolkit looks into the user's runtime directory as it starts, and where
// XDG_RUNTIME_DIR is not set (su, cron, some remote sessions) it creates one in /tmp
// and says so on the terminal. The program writes nothing: it names the directory
// the system keeps for the user, or the home directory, when either is private to
// the user as a runtime directory must be. The toolkit only reads there.
void UseExistingRuntimeDirectory()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray systemKept = "/run/user/" + QByteArray::number(geteuid());
    for (const QByteArray& candidate : {systemKept, qgetenv("HOME")}) {
        if (IsPrivateDirectory(candidate.constData())) {
            qputenv("XDG_RUNTIME_DIR", candidate);
            return;
        }
    }
}

int& PrepareToolkit()
{
    CatchTerminationSignals();
    // Before the toolkit starts: with the counter forbidden, even its first look at
    // the clock needs the translation in place.
    InstallFaultTranslation();
    UseExistingRuntimeDirectory();
    // The form scales itself to the screen's density; the toolkit must not scale again.
    TakeOverToolkitScaling();
    // The classic look on every desktop: no desktop's theme (fonts, icons, button texts).
    QApplication::setDesktopSettingsAware(false);
    qunsetenv("QT_QPA_PLATFORMTHEME");
    // Only X11 lets a window open where it was designed to; on a Wayland session the
    // program goes through XWayland unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland");
    // The toolkit aborts with a core dump where it finds no display; say why instead.
    const QString problem = DisplayProblem(CurrentDisplayEnvironment(), PlatformPluginDirectories());
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "quarzik: %s\n", problem.toLocal8Bit().constData());
        std::exit(EXIT_FAILURE);
    }
    // Without a session bus, D-Bus would start one of its own through the X server,
    // and leave it running after the program ends.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return argumentCount;
}

// A form is a window to assistive technology, whatever widget it is built on; its
// read-outs say what they hold.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (auto* form = dynamic_cast<FormWindow*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return ReadoutAccessibleFactory(className, object);
}

QRect DesignedFrame(const TForm& form)
{
    const Bounds& frame = form.Look().frame;
    return {frame.left, frame.top, frame.width, frame.height};
}

// The client area is placed, not the frame: once its native window exists, the
// toolkit positions a window by its client area, and the window manager keeps it
// where it was put.
void PlaceByOuterFrame(const TForm& form)
{
    QWidget* window = form.Handle();
    const QMargins margins = RequestFrameExtents(window).value_or(QMargins());
    window->setGeometry(DesignedFrame(form).marginsRemoved(margins));
}

void WaitUntilExposed(QWidget* widget)
{
    QWindow* window = widget->windowHandle();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(ExposureTimeoutMs);
    while (window && !window->isExposed() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

// A window manager that did not answer the frame request has still framed the
// window by now; correct the outer size if it differs from the design.
void CorrectOuterFrame(const TForm& form)
{
    QWidget* window = form.Handle();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect wanted = DesignedFrame(form).marginsRemoved(margins);
    if (client != wanted)
        window->setGeometry(wanted);
}

} // namespace

// The toolkit's application object, with the program's answer to a changed locale.
class ToolkitApplication : public QApplication {
public:
    ToolkitApplication() : QApplication(PrepareToolkit(), toolkitArguments) {}

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LocaleChange)
            ReadDecimalSeparator();
        return QApplication::event(event);
    }
};

struct Application::Native {
    ToolkitApplication toolkit;
};

std::string LowerCase(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

namespace {

// The executable's file name as the system decodes file names: bytes that are not
// valid in its encoding become replacement characters, never an empty name.
std::string ExecutableFileName()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0)
        return {};
    const QByteArray bytes(path, length);
    return QFile::decodeName(bytes.mid(bytes.lastIndexOf('/') + 1)).toStdString();
}

} // namespace

Application::Application()
    : native_(std::make_unique<Native>())
{
    theApplication = this;
    QApplication& toolkit = native_->toolkit;
    toolkit.setQuitOnLastWindowClosed(false);
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(classic);
        QApplication::setPalette(classic->standardPalette());
    }
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quarzik.Quarzik"));
    QApplication::setWindowIcon(QIcon(QPixmap(quarzik)));
    QAccessible::installFactory(AccessibleFactory);
    title_ = ApplicationTitle(ExecutableFileName());
    ReadDecimalSeparator();
    RememberPlatformFpuState();
    WatchTerminationSignals([this] {
        if (mainForm_)
            mainForm_->Close();
        else
            Terminate();
    });
}

Application::~Application()
{
    StopWatchingTerminationSignals();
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
        mainForm_->MakeMainForm([this] { Terminate(); });
    }
    forms_.push_back(std::move(form));
}

// X11 passes no show request to a program it starts.
ShowRequest Application::LaunchShowRequest() const
{
    return ShowRequest::Normal;
}

int Application::Run()
{
    if (mainForm_) {
        ShowMainForm(*mainForm_, LaunchShowRequest());
        if (!terminated_)
            native_->toolkit.exec();
    }
    mainForm_ = nullptr;
    forms_.clear();
    return 0;
}

void Application::ShowMainForm(TForm& form, ShowRequest request)
{
    QWidget* window = form.Handle();
    PlaceByOuterFrame(form);
    switch (request) {
    case ShowRequest::Maximized:
        window->showMaximized();
        break;
    case ShowRequest::MinimizedWithoutActivation:
        // It stays an icon until the user restores it; that first real activation
        // is the one that runs the activation handler.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->showMinimized();
        return;
    case ShowRequest::Normal:
        window->show();
        break;
    }
    WaitUntilExposed(window);
    if (request == ShowRequest::Normal)
        CorrectOuterFrame(form);
    window->activateWindow();
    form.Activated();
}

void Application::ProcessMessages()
{
    FpuScope platform(FpuScope::Platform);
    const EventNestingLevel level;
    if (!level.TakesInput()) {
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
