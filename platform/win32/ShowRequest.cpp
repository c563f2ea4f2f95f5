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
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        return ShowRequest::MinimizedWithoutActivation;
    default:
        return ShowRequest::Normal;
    }
}
