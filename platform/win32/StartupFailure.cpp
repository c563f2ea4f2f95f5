#include "StartupFailure.h"

#include "Text.h"

#include <windows.h>

#include <string>

namespace {

std::wstring SystemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    return message;
}

// Before any window of the program exists, so the box has no owner and the program
// no title yet: the caption is the program's design name.
[[noreturn]] void ShowAndEnd(const std::wstring& text)
{
    MessageBoxW(nullptr, text.c_str(), L"Quarzik", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    ExitProcess(StartupFailedExitCode);
}

} // namespace

void FailStartup(std::string_view what, int systemError)
{
    ShowAndEnd(Widen(what) + L".\n\n" + SystemMessage(DWORD(systemError)));
}

void FailStartup(std::string_view problem)
{
    ShowAndEnd(Widen(problem));
}
