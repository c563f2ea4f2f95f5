// The application object on Windows: its start (fault translation, title, its own
// window), the main form's first showing as the launcher asked, the event loop with
// the forms' keys taken before the controls see them, and the error box. Its own
// window, hidden behind a zero size, owns the forms' windows and is the one the
// taskbar shows, with the application's title: it minimises in the main form's place
// and shows the form again when restored; its window procedure is here, one line
// per message.
#include "Application.h"

#include "ApplicationTitle.h"
#include "DecimalSeparator.h"
#include "ErrorBoxText.h"
#include "ExecutableName.h"
#include "FloatingPoint.h"
#include "FormKeyboard.h"
#include "FormWindow.h"
#include "Module.h"
#include "ProcessorFault.h"
#include "StartupFailure.h"
#include "Text.h"

#include <windows.h>

#include <string>
#include <vector>

struct Application::Native {
    HWND window = nullptr;
    // The main form is hidden while the application is minimised, or has not been
    // shown yet after a minimised start.
    bool mainFormHidden = false;
    bool mainFormShown = false;
};

namespace {

bool NextMessage(MSG& message, bool withInput)
{
    if (withInput)
        return PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    return PeekMessageW(&message, nullptr, 0, WM_KEYFIRST - 1, PM_REMOVE)
           || PeekMessageW(&message, nullptr, WM_KEYLAST + 1, WM_MOUSEFIRST - 1, PM_REMOVE)
           || PeekMessageW(&message, nullptr, WM_MOUSELAST + 1, UINT(-1), PM_REMOVE);
}

bool Held(int key)
{
    return GetKeyState(key) < 0;
}

FormKey KeyOf(WPARAM virtualKey)
{
    switch (virtualKey) {
    case VK_TAB:
        return FormKey::Tab;
    case VK_LEFT:
        return FormKey::Left;
    case VK_RIGHT:
        return FormKey::Right;
    case VK_UP:
        return FormKey::Up;
    case VK_DOWN:
        return FormKey::Down;
    case VK_RETURN:
        return FormKey::Enter;
    case VK_ESCAPE:
        return FormKey::Escape;
    case VK_F4:
        return FormKey::F4;
    default:
        return FormKey::Other;
    }
}

// The forms' keyboard, taken before a key reaches the focused control: a key press is
// read as the form key it is, with the modifiers held, and handed to the shared
// table (FormKeyboard.h). True when it was a form key and has been acted on.
bool HandleFormKey(const MSG& message)
{
    // Keys with Alt held come as WM_SYSKEYDOWN, and stay the system's (Alt+F4 among them).
    if (message.message != WM_KEYDOWN)
        return false;
    TForm* form = FormOfWindow(GetAncestor(message.hwnd, GA_ROOT));
    if (!form)
        return false;
    const HeldModifiers held = {.shift = Held(VK_SHIFT),
                                .control = Held(VK_CONTROL),
                                .alt = Held(VK_MENU),
                                .system = Held(VK_LWIN) || Held(VK_RWIN)};
    return ActOnFormKey(*form, KeyOf(message.wParam), held);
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

// How whoever started the program asked for its first window: a shortcut set to
// start it maximised or minimised says so in the start-up information. Only a
// minimised start without activation keeps the window hidden, any request other than
// these shows it normally.
enum class ShowRequest { Normal, Maximized, MinimizedWithoutActivation };

ShowRequest LaunchShowRequest()
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW))
        return ShowRequest::Normal;
    switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED:
        return ShowRequest::Maximized;
    // What a shortcut set to "Minimized" asks for. A minimising request that
    // activates (SW_SHOWMINIMIZED, SW_MINIMIZE) shows the window normally, as any
    // other does.
    case SW_SHOWMINNOACTIVE:
        return ShowRequest::MinimizedWithoutActivation;
    default:
        return ShowRequest::Normal;
    }
}

// The message box disables only its owner; the main form, owned by the same
// application window, would stay usable beside it.
std::vector<HWND> DisableThreadWindows()
{
    std::vector<HWND> disabled;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            if (IsWindowEnabled(window)) {
                EnableWindow(window, FALSE);
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));
    return disabled;
}

// The message box that reports an error escaping one of the program's handlers: stop
// icon, one OK button, owned by the application's window, with every other window of
// the program disabled while it is open and the active window and its focused
// control given back afterwards.
void ShowErrorBox(HWND owner, const std::wstring& caption, const std::wstring& text)
{
    HWND active = GetActiveWindow();
    HWND focus = GetFocus();
    const std::vector<HWND> disabled = DisableThreadWindows();
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    for (HWND window : disabled)
        if (IsWindow(window))
            EnableWindow(window, TRUE);
    if (active && IsWindow(active) && IsWindowVisible(active))
        SetActiveWindow(active);
    if (focus && IsWindow(focus) && GetAncestor(focus, GA_ROOT) == GetActiveWindow())
        SetFocus(focus);
}

constexpr wchar_t ApplicationClassName[] = L"QuarzikApplication";
// Posted by the application window to itself when it is activated (a click on its
// taskbar entry): the activation goes on to the main form or the open error box.
// (Numbered after the forms' own message, FormWindow.cpp's.)
constexpr UINT ForwardActivationMessage = WM_APP + 2;
// A popup with a caption and a minimise box: the taskbar entry's window menu offers
// restore, minimise and close; at a zero size nothing of it is seen.
constexpr DWORD ApplicationStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;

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

// Minimised, the main form is hidden; restored, it is shown again.
LRESULT OnSize(Application& application, HWND window, WPARAM wParam, LPARAM lParam)
{
    Application::Native& native = application.NativePart();
    TForm* mainForm = application.MainForm();
    if (wParam == SIZE_MINIMIZED && mainForm && IsWindowVisible(mainForm->Handle())) {
        native.mainFormHidden = true;
        ShowWindow(mainForm->Handle(), SW_HIDE);
    } else if (wParam == SIZE_RESTORED && native.mainFormHidden) {
        ShowMainFormAgain(application);
    }
    return DefWindowProcW(window, WM_SIZE, wParam, lParam);
}

LRESULT OnActivate(HWND window, WPARAM wParam)
{
    if (LOWORD(wParam) != WA_INACTIVE)
        PostMessageW(window, ForwardActivationMessage, 0, 0);
    return 0;
}

// The application window never keeps the activation: it goes on to the open error
// box, or else to the main form, whose activation gives the focus back to its control.
// The system need not remember the form as the last active popup once it was hidden.
LRESULT OnForwardActivation(HWND window, const TForm* mainForm)
{
    if (GetActiveWindow() != window)
        return 0;
    HWND popup = GetLastActivePopup(window);
    if (popup == window || !CanTakeActivation(popup))
        popup = mainForm ? static_cast<HWND>(mainForm->Handle()) : nullptr;
    if (CanTakeActivation(popup))
        SetForegroundWindow(popup);
    return 0;
}

// The taskbar entry's close closes the main form.
LRESULT OnClose(Application& application)
{
    application.CloseMainForm();
    return 0;
}

LRESULT OnEndSession(Application& application, WPARAM wParam)
{
    if (wParam)
        application.Terminate();
    return 0;
}

// The regional settings changed: the decimal separator is read again.
LRESULT OnSettingChange(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (lParam && lstrcmpiW(reinterpret_cast<const wchar_t*>(lParam), L"intl") == 0)
        ReadDecimalSeparator();
    return DefWindowProcW(window, WM_SETTINGCHANGE, wParam, lParam);
}

LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Application* application = Application::Instance();
    if (!application)
        return DefWindowProcW(window, message, wParam, lParam);

    switch (message) {
    case WM_SIZE: return OnSize(*application, window, wParam, lParam);
    case WM_ACTIVATE: return OnActivate(window, wParam);
    case ForwardActivationMessage: return OnForwardActivation(window, application->MainForm());
    case WM_CLOSE: return OnClose(*application);
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION: return OnEndSession(*application, wParam);
    case WM_SETTINGCHANGE: return OnSettingChange(window, wParam, lParam);
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The window, in the middle of the screen; a failure ends the start-up.
HWND CreateApplicationWindow(const std::string& title)
{
    RegisterProgramWindowClass(ProgramWindowClass(ApplicationClassName, ApplicationProc),
                               "The application's window class could not be registered");
    // In the middle of the screen, where a box centred on it appears.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    HWND window = CreateWindowExW(0, ApplicationClassName, Widen(title).c_str(), ApplicationStyle, x, y, 0, 0,
                                  nullptr, nullptr, Instance(), nullptr);
    if (!window)
        FailStartup("The application's window could not be created", int(GetLastError()));
    return window;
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
