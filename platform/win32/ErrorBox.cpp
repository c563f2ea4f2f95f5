/*
 * Shows a modal message box with the thread's enabled windows disabled, then enables them again
 * and puts activation and focus back. Both are noted before the box opens, since opening it
 * changes them.
 */
#include "ErrorBox.h"

#include <vector>

namespace {

// The message box disables only its owner; the main form, owned by the same
// application window, would stay usable beside it.
std::vector<HWND> DisableThreadWindows()
{
    std::vector<HWND> disabled;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            // A window already disabled is left out of the list, so it stays disabled after the
            // box closes.
            if (IsWindowEnabled(window)) {
                EnableWindow(window, FALSE);
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));
    return disabled;
}

} // namespace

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
    // SetFocus would activate the control's top-level window, so it is called only where that is
    // already active.
    if (focus && IsWindow(focus) && GetAncestor(focus, GA_ROOT) == GetActiveWindow())
        SetFocus(focus);
}
