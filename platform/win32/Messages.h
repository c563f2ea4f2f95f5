// The program's own window messages, each with its number in the WM_APP range,
// numbered here once. What a message means is its receiver's.
#pragma once

#include <windows.h>

// Posted to a form on activation, so that the activation handler runs from the
// event loop once the window is shown and painted, not in the middle of the showing.
inline constexpr UINT FormActivatedMessage = WM_APP + 1;

// Posted by the application window to itself when it is activated (a click on its
// taskbar entry): the activation goes on to the main form or the open error box.
inline constexpr UINT ForwardActivationMessage = WM_APP + 2;
