// The full-screen window behind the wizard: a vertical gradient in the context's colours
// with the optional background picture in its top-left corner.
#pragma once
#include <windows.h>

class SetupContext;

extern const char kBackgroundWindowClass[];  // "MOSSELSETUPWNDCLASS"

// Registers the window class (a repeated registration fails harmlessly) and creates the
// background window, not yet shown, with `title` as its text. It paints with the colours
// and backgroundBitmap of `context` (which must outlive it; null paints nothing) at the
// time of each paint, the picture at the screen's resolution; with `highContrast`, in the
// system's window colour alone. Null on failure. The caller shows it (ShowWindow
// SW_MAXIMIZE, UpdateWindow) and destroys it (DestroyWindow).
HWND createBackgroundWindow(const SetupContext* context, const char* title,
                            bool highContrast = false);

// Fills `area` (its left and top taken as 0) with 255 horizontal bands running from the
// context's lightColour at the top to three quarters of its baseColour at the bottom.
void drawBackground(const SetupContext* context, HDC dc, const RECT* area);

LRESULT CALLBACK backgroundWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
