// Reads the windows of another program under Wine, where no accessibility bus exists:
// the test harness runs it beside the program under test and parses what it writes.
// It looks, and on request spoils one page of the program's memory to cause a real
// access violation there; all input goes through the X server, from the harness.
//
//     window_reader OUTPUT windows            every visible top-level window
//     window_reader OUTPUT window CAPTION [CLASS]
//                                                that window in detail, with its controls
//     window_reader OUTPUT closebox CAPTION   where to click to close that window
//     window_reader OUTPUT protect CAPTION RVA    makes the data at RVA (hex) in the
//                                                image of that window's program read-only
//
// One fact per line, "kind key=value ...", with any text last as text=...; rectangles
// are left,top,width,height. Exit code 0, or 2 when no such window is there.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr UINT AnswerTimeoutMs = 10000;  // the program may be busy measuring
constexpr int IconSize = 32;
constexpr int NotFound = 2;

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
    std::string escaped;
    for (char c : result) {
        if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\\')
            escaped += "\\\\";
        else
            escaped += c;
    }
    return escaped;
}

// The text through a message with a time-out, so that a hung program cannot hang us.
std::wstring TextOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, AnswerTimeoutMs, &length))
        return L"<no answer>";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        AnswerTimeoutMs, &copied);
    text.resize(copied);
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

void PrintRect(FILE* out, const char* key, const RECT& rect)
{
    std::fprintf(out, " %s=%ld,%ld,%ld,%ld", key, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top);
}

// A 32-bit pixel holds blue, green and red in its low three bytes; the fourth is unused
// and what it holds is up to the display driver: Wine 8 and Wine 10 differ there.
constexpr DWORD ColourBits = 0x00FFFFFF;

bool SameColours(const DWORD* shown, const DWORD* drawn)
{
    for (int i = 0; i < IconSize * IconSize; ++i) {
        if ((shown[i] & ColourBits) != (drawn[i] & ColourBits))
            return false;
    }
    return true;
}

// Which of the system's message icons a 32x32 area of the screen shows: each is drawn
// on the area's own top-left background colour and compared pixel by pixel, by colour.
const char* IconAt(const RECT& screenRect)
{
    struct Candidate {
        const char* name;
        LPCWSTR id;
    };
    static const Candidate candidates[] = {
        {"stop", IDI_HAND}, {"question", IDI_QUESTION}, {"warning", IDI_EXCLAMATION}, {"information", IDI_ASTERISK}};
    HDC screen = GetDC(nullptr);
    HDC shown = CreateCompatibleDC(screen);
    HDC drawn = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), IconSize, -IconSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* shownBits = nullptr;
    void* drawnBits = nullptr;
    HBITMAP shownBitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &shownBits, nullptr, 0);
    HBITMAP drawnBitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &drawnBits, nullptr, 0);
    HGDIOBJ oldShown = SelectObject(shown, shownBitmap);
    HGDIOBJ oldDrawn = SelectObject(drawn, drawnBitmap);
    BitBlt(shown, 0, 0, IconSize, IconSize, screen, screenRect.left, screenRect.top, SRCCOPY);
    const COLORREF background = GetPixel(shown, 0, 0);

    const char* found = "unknown";
    for (const Candidate& candidate : candidates) {
        HBRUSH brush = CreateSolidBrush(background);
        RECT all = {0, 0, IconSize, IconSize};
        FillRect(drawn, &all, brush);
        DeleteObject(brush);
        DrawIconEx(drawn, 0, 0, LoadIconW(nullptr, candidate.id), IconSize, IconSize, 0, nullptr, DI_NORMAL);
        GdiFlush();
        if (SameColours(static_cast<const DWORD*>(shownBits), static_cast<const DWORD*>(drawnBits))) {
            found = candidate.name;
            break;
        }
    }
    SelectObject(shown, oldShown);
    SelectObject(drawn, oldDrawn);
    DeleteObject(shownBitmap);
    DeleteObject(drawnBitmap);
    DeleteDC(shown);
    DeleteDC(drawn);
    ReleaseDC(nullptr, screen);
    return found;
}

void PrintTopLevel(FILE* out, HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    std::fprintf(out, "window hwnd=%p class=%s", static_cast<void*>(window), Utf8(ClassOf(window)).c_str());
    PrintRect(out, "rect", rect);
    std::fprintf(out, " owner=%p visible=%d enabled=%d iconic=%d zoomed=%d text=%s\n",
                 static_cast<void*>(GetWindow(window, GW_OWNER)), IsWindowVisible(window) ? 1 : 0,
                 IsWindowEnabled(window) ? 1 : 0, IsIconic(window) ? 1 : 0, IsZoomed(window) ? 1 : 0,
                 Utf8(TextOf(window)).c_str());
}

BOOL CALLBACK PrintIfVisible(HWND window, LPARAM out)
{
    if (IsWindowVisible(window))
        PrintTopLevel(reinterpret_cast<FILE*>(out), window);
    return TRUE;
}

struct ChildList {
    FILE* out;
    HWND parent;
};

BOOL CALLBACK PrintChild(HWND child, LPARAM list)
{
    auto [out, parent] = *reinterpret_cast<ChildList*>(list);
    if (GetParent(child) != parent)
        return TRUE;
    RECT rect;
    GetWindowRect(child, &rect);
    const RECT onScreen = rect;
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    const std::wstring className = ClassOf(child);
    std::fprintf(out, "child hwnd=%p class=%s id=%d", static_cast<void*>(child), Utf8(className).c_str(),
                 GetDlgCtrlID(child));
    PrintRect(out, "rect", rect);
    std::fprintf(out, " style=0x%08lx visible=%d", static_cast<unsigned long>(style), IsWindowVisible(child) ? 1 : 0);
    if (lstrcmpiW(className.c_str(), L"Button") == 0)
        std::fprintf(out, " default=%d", (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? 1 : 0);
    if (lstrcmpiW(className.c_str(), L"Static") == 0 &&
        (style & SS_TYPEMASK) == SS_ICON)
        std::fprintf(out, " icon=%s", IconAt(onScreen));
    std::fprintf(out, " text=%s\n", Utf8(TextOf(child)).c_str());
    return TRUE;
}

// The middle of the close box in the title bar, found by asking the window what lies
// under each point of its top-right corner; -1,-1 when it has none.
POINT CloseBoxCentre(HWND window)
{
    constexpr int SearchWidth = 64;
    constexpr int SearchHeight = 40;
    RECT rect;
    GetWindowRect(window, &rect);
    RECT found = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (LONG y = rect.top; y < rect.top + SearchHeight; ++y) {
        for (LONG x = rect.right - SearchWidth; x < rect.right; ++x) {
            DWORD_PTR hit = 0;
            if (!SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, AnswerTimeoutMs,
                                     &hit))
                return {-1, -1};
            if (hit == HTCLOSE)
                found = {std::min(found.left, x), std::min(found.top, y), std::max(found.right, x),
                         std::max(found.bottom, y)};
        }
    }
    if (found.left > found.right)
        return {-1, -1};
    return {(found.left + found.right) / 2, (found.top + found.bottom) / 2};
}

void PrintDetail(FILE* out, HWND window)
{
    PrintTopLevel(out, window);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    RECT client;
    GetClientRect(window, &client);
    std::fprintf(out, "client origin=%ld,%ld size=%ld,%ld\n", origin.x, origin.y, client.right, client.bottom);

    GUITHREADINFO thread = {};
    thread.cbSize = sizeof(thread);
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    std::fprintf(out, "focus hwnd=%p active=%p foreground=%p\n", static_cast<void*>(thread.hwndFocus),
                 static_cast<void*>(thread.hwndActive), static_cast<void*>(GetForegroundWindow()));
    ChildList list = {out, window};
    EnumChildWindows(window, PrintChild, reinterpret_cast<LPARAM>(&list));
}

// A fault that no part of the program asked for: its own data turned read-only from
// outside, so that the next store there is a genuine access violation.
int Protect(FILE* out, HWND window, const wchar_t* rvaText)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, FALSE,
                                 processId);
    HMODULE image = nullptr;
    DWORD needed = 0;
    if (!process || !EnumProcessModules(process, &image, sizeof(image), &needed)) {
        std::fprintf(out, "error no access to process %lu: %lu\n", processId, GetLastError());
        return 1;
    }
    char* const address = reinterpret_cast<char*>(image) + std::wcstoull(rvaText, nullptr, 16);
    DWORD old = 0;
    const BOOL done = VirtualProtectEx(process, address, sizeof(double), PAGE_READONLY, &old);
    std::fprintf(out, "protect at=%p done=%d error=%lu\n", static_cast<void*>(address), done ? 1 : 0,
                 done ? 0 : GetLastError());
    CloseHandle(process);
    return done ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 1;
    FILE* out = _wfopen(argv[1], L"wb");
    if (!out)
        return 1;
    int code = 0;
    if (lstrcmpW(argv[2], L"windows") == 0 && argc == 3) {
        EnumWindows(PrintIfVisible, reinterpret_cast<LPARAM>(out));
    } else if (lstrcmpW(argv[2], L"window") == 0 && (argc == 4 || argc == 5)) {
        HWND window = FindWindowW(argc == 5 ? argv[4] : nullptr, argv[3]);
        if (window)
            PrintDetail(out, window);
        else
            code = NotFound;
    } else if (lstrcmpW(argv[2], L"closebox") == 0 && argc == 4) {
        HWND window = FindWindowW(nullptr, argv[3]);
        const POINT centre = window ? CloseBoxCentre(window) : POINT{-1, -1};
        if (centre.x >= 0)
            std::fprintf(out, "closebox at=%ld,%ld\n", centre.x, centre.y);
        else
            code = NotFound;
    } else if (lstrcmpW(argv[2], L"protect") == 0 && argc == 5) {
        HWND window = FindWindowW(nullptr, argv[3]);
        code = window ? Protect(out, window, argv[4]) : NotFound;
    } else {
        code = 1;
    }
    std::fclose(out);
    return code;
}
