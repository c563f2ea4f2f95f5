/*
 * Returns the running program's file name without its folder, or an empty string on failure.
 */
#include "ExecutableName.h"

#include "Text.h"

#include <windows.h>

std::string ExecutableFileName()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        // A full buffer means a cut path: 260 returned for 260 makes the next try 520.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t folder = path.find_last_of(L"\\/");
    return Narrow(folder == std::wstring::npos ? path : path.substr(folder + 1));
}
