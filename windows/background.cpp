#include "windows/background.h"

#include "support/gdi.h"
#include "support/system.h"

const char kBackgroundWindowClass[] = "MOSSELSETUPWNDCLASS";

enum { kBandCount = 255, kIconId = 101 };

// The look is kept in the window's extra bytes, one LONG each.
enum {
    kBaseColourSlot = 0,
    kLightColourSlot = 4,
    kPictureSlot = 8,
    kHighContrastSlot = 12,
    kLookBytes = 16,
};

// One channel of band `band`: from light at band 0 to dark = d - d/4 at band 254.
static int bandChannel(int base, int light, int band) {
    int dark = base - base / 4;
    return (dark + ((light - dark) * (kBandCount - 1 - band)) / (kBandCount - 1)) & 0xFF;
}

void drawBackground(const BackgroundLook& look, HDC dc, const RECT* area) {
    if (!dc || !area) return;
    const COLORREF base = look.baseColour;
    const COLORREF light = look.lightColour;
    // The bands always span at least the whole height; the ones below it are clipped away.
    const int bandHeight = area->bottom / kBandCount + 1;
    // Each band is the opaque background of an empty text, which needs no brush.
    const COLORREF previous = GetBkColor(dc);
    for (int band = 0; band < kBandCount; ++band) {
        COLORREF colour = RGB(bandChannel(GetRValue(base), GetRValue(light), band),
                              bandChannel(GetGValue(base), GetGValue(light), band),
                              bandChannel(GetBValue(base), GetBValue(light), band));
        RECT strip;
        SetRect(&strip, 0, band * bandHeight, area->right, (band + 1) * bandHeight);
        SetBkColor(dc, colour);
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &strip, "", 0, nullptr);
    }
    SetBkColor(dc, previous);
}

// The picture in the top-left corner, as large on the screen as at 96 dpi.
static void drawPicture(HDC dc, HBITMAP picture) {
    DIBSECTION section;
    if (!picture || GetObjectA(picture, sizeof section, &section) == 0) return;
    MemoryDc memory(dc);
    if (!memory.get()) return;
    ObjectSelection selection(memory.get(), picture);
    const int w = section.dsBm.bmWidth, h = section.dsBm.bmHeight;
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    const int sw = w * dpi / 96, sh = h * dpi / 96;
    if (dpi <= 0 || (sw == w && sh == h)) {
        BitBlt(dc, 0, 0, w, h, memory.get(), 0, 0, SRCCOPY);
    } else {
        // The 9x family has no smooth stretch; there each pixel is taken whole.
        int previousMode = SetStretchBltMode(dc, isWindows9x() ? COLORONCOLOR : HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, 0, 0, sw, sh, memory.get(), 0, 0, w, h, SRCCOPY);
        SetStretchBltMode(dc, previousMode);
    }
}

static void paintBackground(HWND window) {
    BackgroundLook look;
    look.baseColour = static_cast<COLORREF>(GetWindowLongA(window, kBaseColourSlot));
    look.lightColour = static_cast<COLORREF>(GetWindowLongA(window, kLightColourSlot));
    look.picture = reinterpret_cast<HBITMAP>(GetWindowLongPtrA(window, kPictureSlot));
    look.highContrast = GetWindowLongA(window, kHighContrastSlot) != 0;
    RECT client;
    GetClientRect(window, &client);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc && look.highContrast) {
        // High contrast: the system's colour, no gradient and no picture.
        FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    } else if (dc) {
        drawBackground(look, dc, &client);
        drawPicture(dc, look.picture);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK backgroundWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paintBackground(window);
        return 0;
    case WM_PALETTECHANGED:
        InvalidateRect(window, nullptr, FALSE);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND createBackgroundWindow(const char* title, const BackgroundLook& look) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.style = 0;
    windowClass.lpfnWndProc = backgroundWindowProc;
    windowClass.cbWndExtra = kLookBytes;
    windowClass.hInstance = module;
    windowClass.hIcon = LoadIconA(module, MAKEINTRESOURCEA(kIconId));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;  // the window procedure paints every pixel
    windowClass.lpszClassName = kBackgroundWindowClass;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, kBackgroundWindowClass, title,
                                  WS_POPUP | WS_BORDER | WS_SYSMENU, CW_USEDEFAULT, 0,
                                  CW_USEDEFAULT, 0, nullptr, nullptr, module, nullptr);
    // Kept with the window: it is not shown, so not painted, before this is set.
    if (window) {
        SetWindowLongA(window, kBaseColourSlot, static_cast<LONG>(look.baseColour));
        SetWindowLongA(window, kLightColourSlot, static_cast<LONG>(look.lightColour));
        SetWindowLongPtrA(window, kPictureSlot, reinterpret_cast<LONG_PTR>(look.picture));
        SetWindowLongA(window, kHighContrastSlot, look.highContrast ? 1 : 0);
    }
    return window;
}
