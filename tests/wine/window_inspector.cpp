// Reads the windows of another program under Wine, where no accessibility bus exists:
// the test harness runs it beside the program under test and parses what it writes.
// It only looks; all input goes through the X server, from the harness.
//
//     window_inspector OUTPUT windows            every visible top-level window
//     window_inspector OUTPUT window CAPTION [CLASS]
//                                                that window in detail, with its controls
//
// One fact per line, "kind key=value ...", with any text last as text=...; rectangles
// are left,top,width,height. Exit code 0, or 2 when no such window is there.
#include <windows.h>

#include <cstdio>
#include <cstring>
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

// Which of the system's message icons a 32x32 area of the screen shows: each is drawn
// on the area's own top-left background colour and compared pixel by pixel.
const char* IconAt(const RECT& screenRect)
{
    struct Candidate {
        const char* name;
        LPCWSTR id;
    };
    static const Candidate candidates[] = {
        {"stop", MAKEINTRESOURCEW(32513)},        // IDI_HAND
        {"question", MAKEINTRESOURCEW(32514)},    // IDI_QUESTION
        {"warning", MAKEINTRESOURCEW(32515)},     // IDI_EXCLAMATION
        {"information", MAKEINTRESOURCEW(32516)}  // IDI_ASTERISK
    };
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
        if (std::memcmp(shownBits, drawnBits, IconSize * IconSize * 4) == 0) {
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
    std::fprintf(out, " owner=%p enabled=%d iconic=%d zoomed=%d text=%s\n",
                 static_cast<void*>(GetWindow(window, GW_OWNER)), IsWindowEnabled(window) ? 1 : 0,
                 IsIconic(window) ? 1 : 0, IsZoomed(window) ? 1 : 0, Utf8(TextOf(window)).c_str());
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
    } else {
        code = 1;
    }
    std::fclose(out);
    return code;
}
