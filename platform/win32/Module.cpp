/*
 * Supplies the module handle and the defaults shared by the window classes, and registers a class
 * or hands the error to FailStartup.
 */
#include "Module.h"

#include "Resources.h"
#include "StartupFailure.h"

HINSTANCE Instance()
{
    // A null name gives the handle of the executable.
    return GetModuleHandleW(nullptr);
}

WNDCLASSEXW ProgramWindowClass(const wchar_t* name, WNDPROC procedure)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Instance();
    windowClass.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(QUARZIK_ICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    return windowClass;
}

ATOM RegisterProgramWindowClass(const WNDCLASSEXW& windowClass, std::string_view failure)
{
    const ATOM atom = RegisterClassExW(&windowClass);
    // Zero means failure; the error code is read before another call can change it.
    if (!atom)
        FailStartup(failure, int(GetLastError()));
    return atom;
}
