// The application object on Windows: the hidden application window that owns the
// forms and stands in the taskbar, the start-up show request, the event loop with
// the forms' keyboard, and the error box.
#include "ApplicationWindow.h"

#include "ApplicationTitle.h"
#include "DecimalSeparator.h"
#include "ErrorBox.h"
#include "ErrorReport.h"
#include "FloatingPoint.h"
#include "FormKeys.h"
#include "FormNative.h"
#include "ProcessorFault.h"
#include "Resources.h"
#include "StartupFailure.h"
#include "Text.h"

namespace {

constexpr wchar_t ApplicationClassName[] = L"QuarzikApplication";
// A popup with a caption and a minimise box: the taskbar entry's window menu offers
// restore, minimise and close; at a zero size nothing of it is seen.
constexpr DWORD ApplicationStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;
// Sent to itself when the application window is activated (a click on its taskbar
// entry): the activation goes on to the main form or the open error box.
constexpr UINT ForwardActivationMessage = WM_APP + 1;
// Handlers that process pending events may be re-entered by the clicks queued
// meanwhile; past this depth, input waits in the queue for an outer level.
constexpr int MaxNestingWithInput = 32;

Application* theApplication = nullptr;
int processingDepth = 0;

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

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

void ShowMainFormAgain(Application& application)
{
    Application::Native& native = application.NativePart();
    TForm* form = application.MainForm();
    native.mainFormHidden = false;
    if (!form)
        return;
    HWND window = form->Handle();
    // Shown for the first time after a minimised start: in its normal state at its
    // designed place; its activation then runs the activation handler.
    ShowWindow(window, !native.mainFormShown ? SW_SHOWNORMAL : IsIconic(window) ? SW_RESTORE : SW_SHOW);
    native.mainFormShown = true;
    SetForegroundWindow(window);
}

bool CanTakeActivation(HWND window)
{
    return window && IsWindowVisible(window) && IsWindowEnabled(window);
}

// The application window never keeps the activation: it goes on to the open error
// box, or else to the main form, whose activation gives the focus back to its control.
// The system need not remember the form as the last active popup once it was hidden.
void OnForwardActivation(HWND window, const TForm* mainForm)
{
    if (GetActiveWindow() != window)
        return;
    HWND popup = GetLastActivePopup(window);
    if (popup == window || !CanTakeActivation(popup))
        popup = mainForm ? static_cast<HWND>(mainForm->Handle()) : nullptr;
    if (CanTakeActivation(popup))
        SetForegroundWindow(popup);
}

LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Application* application = theApplication;
    if (!application)
        return DefWindowProcW(window, message, wParam, lParam);
    Application::Native& native = application->NativePart();
    TForm* mainForm = application->MainForm();

    switch (message) {
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED && mainForm && IsWindowVisible(mainForm->Handle())) {
            native.mainFormHidden = true;
            ShowWindow(mainForm->Handle(), SW_HIDE);
        } else if (wParam == SIZE_RESTORED && native.mainFormHidden) {
            ShowMainFormAgain(*application);
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            PostMessageW(window, ForwardActivationMessage, 0, 0);
        return 0;
    case ForwardActivationMessage:
        OnForwardActivation(window, mainForm);
        return 0;
    case WM_CLOSE:
        // The taskbar entry's close closes the main form.
        if (mainForm)
            mainForm->Close();
        else
            application->Terminate();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam)
            application->Terminate();
        return 0;
    case WM_SETTINGCHANGE:
        if (lParam && lstrcmpiW(reinterpret_cast<const wchar_t*>(lParam), L"intl") == 0)
            ReadDecimalSeparator();
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateApplicationWindow(const std::string& title)
{
    WNDCLASSEXW application = {};
    application.cbSize = sizeof application;
    application.lpfnWndProc = ApplicationProc;
    application.hInstance = Instance();
    application.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(QUARZIK_ICON));
    application.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    application.lpszClassName = ApplicationClassName;
    if (!RegisterClassExW(&application))
        FailStartup("The application's window class could not be registered", int(GetLastError()));
    // In the middle of the screen, where a box centred on it appears.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    HWND window = CreateWindowExW(0, ApplicationClassName, Widen(title).c_str(), ApplicationStyle, x, y, 0, 0,
                                  nullptr, nullptr, Instance(), nullptr);
    if (!window)
        FailStartup("The application's window could not be created", int(GetLastError()));
    return window;
}

bool NextMessage(MSG& message, bool withInput)
{
    if (withInput)
        return PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    return PeekMessageW(&message, nullptr, 0, WM_KEYFIRST - 1, PM_REMOVE)
           || PeekMessageW(&message, nullptr, WM_KEYLAST + 1, WM_MOUSEFIRST - 1, PM_REMOVE)
           || PeekMessageW(&message, nullptr, WM_MOUSELAST + 1, UINT(-1), PM_REMOVE);
}

struct NestingLevel {
    NestingLevel() { ++processingDepth; }
    ~NestingLevel() { --processingDepth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

} // namespace

void DispatchWithFormKeys(MSG& message)
{
    if (HandleFormKey(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void MinimizeApplication()
{
    if (theApplication)
        ShowWindow(theApplication->NativePart().window, SW_MINIMIZE);
}

std::string LowerCase(std::string_view text)
{
    std::wstring wide = Widen(text);
    CharLowerBuffW(wide.data(), DWORD(wide.size()));
    return Narrow(wide);
}

Application::Application()
    : native_(std::make_unique<Native>())
{
    theApplication = this;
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
    theApplication = nullptr;
}

Application* Application::Instance()
{
    return theApplication;
}

void Application::AdoptForm(std::unique_ptr<TForm> form)
{
    if (!mainForm_)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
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
    TForm::Native& native = form.NativePart();
    native.activationDeferred = true;
    ShowWindow(window, request == ShowRequest::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    SetForegroundWindow(window);
    native.activationDeferred = false;
    native_->mainFormShown = true;
    // Painted before the activation handler blocks the program for its measurement.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    form.Activated();
}

void Application::ProcessMessages()
{
    FpuScope platform(FpuScope::Platform);
    const NestingLevel level;
    MSG message;
    while (NextMessage(message, processingDepth <= MaxNestingWithInput)) {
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
