#include "ChildEnding.h"

#include "FloatExceptions.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>

namespace {

// Makes this test executable a watched child: the body's offset from the image's
// start follows, in hex.
constexpr wchar_t ChildOption[] = L"--quarzik-watched-child=";
constexpr std::size_t ChildOptionLength = sizeof(ChildOption) / sizeof(wchar_t) - 1;
// What an access violation reports when the address is not known (a general
// protection fault at a non-canonical address).
constexpr ULONG_PTR UnknownAddress = ~ULONG_PTR{0};

// A watched child runs its body before anything else of the test program, and ends.
[[maybe_unused]] const bool runsAsChild = [] {
    const wchar_t* option = std::wcsstr(GetCommandLineW(), ChildOption);
    if (!option)
        return false;
    const std::uintptr_t offset = std::wcstoull(option + ChildOptionLength, nullptr, 16);
    reinterpret_cast<void (*)()>(ImageStart() + offset)();
    ExitProcess(0);
}();

void RecordLastChance(const EXCEPTION_RECORD& record, DWORD& code, ChildEnding& ending)
{
    code = record.ExceptionCode;
    ending.instruction = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
    const bool known = record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2
                       && record.ExceptionInformation[1] != UnknownAddress;
    ending.address = known ? std::optional<std::uintptr_t>(record.ExceptionInformation[1]) : std::nullopt;
}

} // namespace

std::uintptr_t ImageStart()
{
    return reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
}

std::optional<ChildEnding> RunInWatchedChild(void (*body)())
{
    wchar_t path[MAX_PATH];
    if (!GetModuleFileNameW(nullptr, path, MAX_PATH))
        return std::nullopt;
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(body) - ImageStart();
    wchar_t hex[2 * sizeof offset + 1];
    std::swprintf(hex, sizeof hex / sizeof *hex, L"%llx", static_cast<unsigned long long>(offset));
    std::wstring command = L"\"" + std::wstring(path) + L"\" " + ChildOption + hex;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(path, command.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr,
                        &startup, &child))
        return std::nullopt;
    CloseHandle(child.hThread);

    ChildEnding ending;
    DWORD lastChanceCode = 0;
    for (;;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, INFINITE)) {
            TerminateProcess(child.hProcess, 1);
            CloseHandle(child.hProcess);
            return std::nullopt;
        }
        DWORD answer = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case EXCEPTION_DEBUG_EVENT: {
            const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
            // The loader's break-in for the debugger goes on; every other exception is
            // the child's own handlers' to decide first. The last chance comes when
            // none of them took it, before the system ends the child.
            if (record.ExceptionCode != EXCEPTION_BREAKPOINT)
                answer = DBG_EXCEPTION_NOT_HANDLED;
            if (!event.u.Exception.dwFirstChance)
                RecordLastChance(record, lastChanceCode, ending);
            break;
        }
        case CREATE_PROCESS_DEBUG_EVENT:
            ending.imageStart = reinterpret_cast<std::uintptr_t>(event.u.CreateProcessInfo.lpBaseOfImage);
            if (event.u.CreateProcessInfo.hFile)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            ending.accessViolation = lastChanceCode == EXCEPTION_ACCESS_VIOLATION
                                     && event.u.ExitProcess.dwExitCode == EXCEPTION_ACCESS_VIOLATION;
            ending.floatingPointTrap = IsFloatTrap(lastChanceCode)
                                       && event.u.ExitProcess.dwExitCode == lastChanceCode;
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
            CloseHandle(child.hProcess);
            return ending;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, answer);
    }
}
