// The full-screen window behind the wizard: a vertical gradient in the given colours with
// the optional background picture in its top-left corner.
#pragma once
#include <windows.h>

extern const char kBackgroundWindowClass[];  // "MOSSELSETUPWNDCLASS"

// What the background window shows.
struct BackgroundLook {
    COLORREF baseColour;   // the gradient runs from lightColour at the top to three
    COLORREF lightColour;  // quarters of baseColour at the bottom
    HBITMAP picture;       // in the top-left corner, or null; the caller keeps it alive
                           // until the window is destroyed, and then deletes it
    bool highContrast;     // the system's window colour alone: no gradient, no picture
};

// Registers the window class (a repeated registration fails harmlessly) and creates the
// background window, not yet shown, with `title` as its text. It keeps a copy of `look`
// and paints with it, the picture at the screen's resolution. Null on failure. The caller
// shows it (ShowWindow SW_MAXIMIZE, UpdateWindow) and destroys it (DestroyWindow).
HWND createBackgroundWindow(const char* title, const BackgroundLook& look);

// Fills `area` (its left and top taken as 0) with 255 horizontal bands running from the
// look's lightColour at the top to three quarters of its baseColour at the bottom.
void drawBackground(const BackgroundLook& look, HDC dc, const RECT* area);

LRESULT CALLBACK backgroundWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
