// The application object on Windows: its start (title, fault translation, its
// window, which ApplicationWindow.cpp runs), the start-up show request, the event
// loop with the forms' keyboard, and the error box.
#include "ApplicationWindow.h"

#include "ApplicationTitle.h"
#include "DecimalSeparator.h"
#include "ErrorBox.h"
#include "ErrorBoxText.h"
#include "EventNesting.h"
#include "FloatingPoint.h"
#include "FormActivation.h"
#include "FormKeys.h"
#include "ProcessorFault.h"
#include "Text.h"

namespace {

Application* theApplication = nullptr;

std::wstring ExecutableName()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t folder = path.find_last_of(L"\\/");
    return folder == std::wstring::npos ? path : path.substr(folder + 1);
}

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

std::string LowerCase(std::string_view text)
{
    std::wstring wide = Widen(text);
    CharLowerBuffW(wide.data(), DWORD(wide.size()));
    return Narrow(wide);
}

Application::Application()
    : native_(std::make_unique<Native>(*this))
{
    theApplication = this;
    SetFormHost(native_.get());
    InstallFaultTranslation();
    // The form scales itself to the screen's density, so the system must tell it the
    // real one rather than stretch a 96-dpi picture of the window.
    SetProcessDPIAware();
    title_ = ApplicationTitle(Narrow(ExecutableName()));
    native_->window = CreateApplicationWindow(title_);
    ReadDecimalSeparator();
    RememberPlatformFpuState();
}

Application::~Application()
{
    forms_.clear();
    DestroyWindow(native_->window);
    SetFormHost(nullptr);
    theApplication = nullptr;
}

Application* Application::Instance()
{
    return theApplication;
}

ShowRequest Application::LaunchShowRequest() const
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW))
        return ShowRequest::Normal;
    switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED:
        return ShowRequest::Maximized;
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        return ShowRequest::MinimizedWithoutActivation;
    default:
        return ShowRequest::Normal;
    }
}

int Application::Run()
{
    if (mainForm_) {
        ShowMainForm(*mainForm_, LaunchShowRequest());
        MSG message;
        while (!terminated_ && GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchWithFormKeys(message);
    }
    mainForm_ = nullptr;
    forms_.clear();
    return 0;
}

void Application::ShowMainForm(TForm& form, ShowRequest request)
{
    HWND application = native_->window;
    HWND window = form.Handle();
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

void Application::ProcessMessages()
{
    FpuScope platform(FpuScope::Platform);
    const EventNestingLevel level;
    MSG message;
    while (NextMessage(message, level.TakesInput())) {
        if (message.message == WM_QUIT) {
            if (theApplication)
                theApplication->terminated_ = true;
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
