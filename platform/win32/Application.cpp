// The application object on Windows: its start (fault translation, title, its own
// window, whose procedure is ApplicationWindow.cpp's), the main form's first
// showing, the event loop with the forms' keyboard, and the error box.
#include "ApplicationWindow.h"

#include "ApplicationTitle.h"
#include "DecimalSeparator.h"
#include "ErrorBox.h"
#include "ErrorBoxText.h"
#include "ExecutableName.h"
#include "FloatingPoint.h"
#include "FormActivation.h"
#include "FormKeys.h"
#include "ProcessorFault.h"
#include "ShowRequest.h"
#include "Text.h"

namespace {

bool NextMessage(MSG& message, bool withInput)
{
    if (withInput)
        return PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    return PeekMessageW(&message, nullptr, 0, WM_KEYFIRST - 1, PM_REMOVE)
           || PeekMessageW(&message, nullptr, WM_KEYLAST + 1, WM_MOUSEFIRST - 1, PM_REMOVE)
           || PeekMessageW(&message, nullptr, WM_MOUSELAST + 1, UINT(-1), PM_REMOVE);
}

// One message of the event loop, or of processing pending events: the forms'
// keyboard first, then the usual translation and dispatch.
void DispatchWithFormKeys(MSG& message)
{
    if (HandleFormKey(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

Application::Application()
    : native_(std::make_unique<Native>())
{
    InstallFaultTranslation();
    // The form scales itself to the screen's density, so the system must tell it the
    // real one rather than stretch a 96-dpi picture of the window.
    SetProcessDPIAware();
    title_ = ApplicationTitle(ExecutableFileName());
    native_->window = CreateApplicationWindow(title_);
    ReadDecimalSeparator();
    RememberPlatformFpuState();
}

Application::~Application()
{
    // The forms' windows before the application's, which owns them.
    forms_.clear();
    DestroyWindow(native_->window);
}

// Owned by the application's window: no taskbar entry of its own, and hidden with
// it when the application is minimised. Done before the window is first shown,
// when the system decides about the taskbar.
void Application::AttachWindow(TForm& form)
{
    SetWindowLongPtrW(form.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(native_->window));
}

void Application::RunEventLoop()
{
    MSG message;
    while (!terminated_ && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchWithFormKeys(message);
}

// Windows asks a program to end only through its windows' messages, which no one
// dispatches now: there is nothing to stop.
void Application::StopTakingEndRequests() {}

void Application::ShowMainForm(TForm& form)
{
    HWND application = native_->window;
    HWND window = form.Handle();
    const ShowRequest request = LaunchShowRequest();
    if (request == ShowRequest::MinimizedWithoutActivation) {
        // Only the taskbar entry, until the user restores it.
        native_->mainFormHidden = true;
        ShowWindow(application, SW_SHOWMINNOACTIVE);
        return;
    }
    ShowWindow(application, SW_SHOWNOACTIVATE);
    ShowWithActivationDeferred(form, request == ShowRequest::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    native_->mainFormShown = true;
    // Painted before the activation handler blocks the program for its measurement.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    form.Activated();
}

void Application::DispatchPendingEvents(bool withInput)
{
    MSG message;
    while (NextMessage(message, withInput)) {
        if (message.message == WM_QUIT) {
            if (Application* application = Application::Instance())
                application->terminated_ = true;
            return;
        }
        DispatchWithFormKeys(message);
    }
}

void Application::Terminate()
{
    terminated_ = true;
    PostQuitMessage(0);
}

void Application::ShowException(std::string_view message)
{
    ShowErrorBox(native_->window, Widen(title_), Widen(ErrorBoxText(message)));
}
