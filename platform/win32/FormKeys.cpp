/*
 * Turns a WM_KEYDOWN message into a form key with its modifiers and lets ActOnFormKey decide;
 * false leaves the key to the caller.
 */
#include "FormKeys.h"

#include "FormClass.h"
#include "FormKeyboard.h"
#include "FormNative.h"

namespace {

bool Held(int key)
{
    // The high bit of the SHORT means the key is down and makes the value negative; the toggle bit
    // does not count.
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

} // namespace

bool HandleFormKey(const MSG& message)
{
    // Keys with Alt held come as WM_SYSKEYDOWN, and stay the system's (Alt+F4 among them).
    if (message.message != WM_KEYDOWN)
        return false;
    TForm* form = FormOfWindow(GetAncestor(message.hwnd, GA_ROOT));
    if (!form)
        return false;
    // GetKeyState follows the messages this thread has retrieved, so the modifiers are those held
    // at this key press.
    const HeldModifiers held = {.shift = Held(VK_SHIFT),
                                .control = Held(VK_CONTROL),
                                .alt = Held(VK_MENU),
                                .system = Held(VK_LWIN) || Held(VK_RWIN)};
    return ActOnFormKey(*form, KeyOf(message.wParam), held);
}
