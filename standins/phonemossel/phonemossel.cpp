// PhoneMossel.exe: the telephone-number finder's window. "/load:<file>" opens a search file,
// whose name the window shows.
#include <windows.h>

namespace {

const char kClassName[] = "PhoneMosselWindow";
const int kLabelId = 100;  // the static text that names the loaded file
// Filled by WinMain before the window is created, because WM_CREATE builds the label from it.
char shownText[400];

// The file named after "/load:" (blanks and surrounding quotes removed), or null.
const char* loadArgument(char* commandLine)
{
    // The command line is edited in place: trailing blanks and the closing quote are overwritten
    // with NULs.
    char* p = commandLine;
    while (*p == ' ' || *p == '\t')
        ++p;
    // The match ignores case, so "/LOAD:" is accepted as well.
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, p, 6, "/load:", 6) != CSTR_EQUAL)
        return nullptr;
    p += 6;
    int length = lstrlenA(p);
    while (length > 0 && (p[length - 1] == ' ' || p[length - 1] == '\t'))
        p[--length] = '\0';
    // Quotes are stripped only when they stand at both ends of at least two characters; "/load:\"a
    // b\"  " gives a b.
    if (length >= 2 && p[0] == '"' && p[length - 1] == '"') {
        p[length - 1] = '\0';
        ++p;
    }
    // An empty name counts as none: "/load:\"\"" leaves p on the NUL, so the result is null.
    return *p ? p : nullptr;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        RECT area;
        GetClientRect(window, &area);
        HWND label = CreateWindowExA(0, "STATIC", shownText, WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                                     12, 12, area.right - 24, area.bottom - 24, window,
                                     reinterpret_cast<HMENU>(kLabelId), nullptr, nullptr);
        SendMessageA(label, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), 0);
        // Returning -1 when the label could not be made makes CreateWindowExA fail, so WinMain
        // returns 1.
        return label ? 0 : -1;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    const char* file = loadArgument(commandLine);
    // lstrcpynA always terminates, so a long file name is cut to fit the buffer behind the prefix.
    lstrcpynA(shownText, file ? "Search file: " : "No search file loaded.", sizeof shownText);
    if (file)
        lstrcpynA(shownText + lstrlenA(shownText), file, sizeof shownText - lstrlenA(shownText));

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(10000));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassA(&windowClass))
        return 1;
    HWND window = CreateWindowExA(0, kClassName, "PhoneMossel", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 420, 200, nullptr, nullptr,
                                  instance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    // The loop ends on WM_QUIT, which makes GetMessageA return 0, and also on an error, which
    // returns -1.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
