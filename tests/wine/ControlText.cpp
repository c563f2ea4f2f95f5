#include "ControlText.h"

#include "Text.h"

#include <windows.h>

namespace {

std::string WindowText(HWND window)
{
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), int(text.size())));
    return Narrow(text);
}

} // namespace

// The heading has no window of its own; the form draws the described text.
std::string CaptionOf(const TLabel& label)
{
    return std::string(label.Look().text);
}

std::string CaptionOf(const TButton& button)
{
    return WindowText(button.Handle());
}

std::string TextOf(const TStaticText& readout)
{
    return WindowText(readout.Handle());
}
