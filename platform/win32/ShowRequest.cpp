#include "ShowRequest.h"

#include <windows.h>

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
