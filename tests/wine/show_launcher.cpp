// Starts a program with a show request, as Explorer starts a shortcut's target: the
// shortcut's "Run" setting goes into the start-up information (a shortcut set to
// "Minimized" asks for SW_SHOWMINNOACTIVE, "Maximized" for SW_SHOWMAXIMIZED).
//
//     show_launcher SHOW PROGRAM    SHOW a decimal SW_ value
//
// Waits for the program and ends with its exit code; 2 when it could not be started.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {
constexpr int NotStarted = 2;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fwprintf(stderr, L"usage: show_launcher SHOW PROGRAM\n");
        return NotStarted;
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(std::wcstoul(argv[1], nullptr, 10));
    std::wstring commandLine = L"\"" + std::wstring(argv[2]) + L"\"";
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fwprintf(stderr, L"show_launcher: cannot start %ls (error %lu)\n", argv[2], GetLastError());
        return NotStarted;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = NotStarted;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
