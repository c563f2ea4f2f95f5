#include "ApplicationWindow.h"

#include "DecimalSeparator.h"
#include "Messages.h"
#include "Module.h"
#include "StartupFailure.h"
#include "Text.h"

namespace {

constexpr wchar_t ApplicationClassName[] = L"QuarzikApplication";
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

} // namespace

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
