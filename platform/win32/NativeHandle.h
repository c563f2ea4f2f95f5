// On Windows a control or window is a window handle.
#pragma once

struct HWND__;
using NativeHandle = HWND__*;
