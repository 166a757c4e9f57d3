// The texts of windows the tests look at: a caption or a control's text, and a class name.
#pragma once
#include <windows.h>

#include <string>

// Asked with WM_GETTEXT, which also reaches the controls of another process; "" for none.
std::string windowText(HWND window);
std::string windowClass(HWND window);
