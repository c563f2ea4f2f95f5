#include "FormKeys.h"

#include "FormNative.h"

namespace {

bool Held(int key)
{
    return GetKeyState(key) < 0;
}

} // namespace

bool HandleFormKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN)
        return false;
    TForm* form = FormOfWindow(GetAncestor(message.hwnd, GA_ROOT));
    // Control combinations are the system's (Alt ones never come as WM_KEYDOWN).
    if (!form || Held(VK_CONTROL) || Held(VK_MENU))
        return false;

    switch (message.wParam) {
    case VK_TAB:
        form->MoveFocus(Held(VK_SHIFT) ? -1 : +1, true);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        form->MoveFocus(+1, false);
        return true;
    case VK_LEFT:
    case VK_UP:
        form->MoveFocus(-1, false);
        return true;
    case VK_RETURN:
        // The focused button is the default one; a focused read-out has none.
        if (auto* button = dynamic_cast<TButton*>(form->FocusedControl()))
            button->Click();
        return true;
    case VK_ESCAPE:
        return true;
    default:
        return false;
    }
}
