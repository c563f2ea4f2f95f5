/*
 * Registers the form window class and recovers a form from a window handle, checking the class
 * atom before the user data is read as a TForm pointer.
 */
#include "FormClass.h"

#include "FormProc.h"
#include "Module.h"
#include "Resources.h"

ATOM FormClass()
{
    // The lambda runs on the first call only; later calls return the same atom.
    static const ATOM atom = [] {
        WNDCLASSEXW form = ProgramWindowClass(FormClassName, FormProc);
        form.hIconSm = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(QUARZIK_ICON), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                     LR_DEFAULTCOLOR | LR_SHARED));
        // A class background may be a system colour index plus one instead of a brush handle.
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        return RegisterProgramWindowClass(form, "The window class could not be registered");
    }();
    return atom;
}

TForm* FormOfWindow(HWND window)
{
    if (!window || GetClassLongPtrW(window, GCW_ATOM) != FormClass())
        return nullptr;
    return reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

TForm* FormOfControl(HWND control)
{
    return control ? FormOfWindow(GetAncestor(control, GA_ROOT)) : nullptr;
}
