/*
 * Reads a window's text with WM_GETTEXT and its class name into fixed buffers; a null window gives
 * "".
 */
#include "tests/common/window_text.h"

std::string windowText(HWND window) {
    char text[4096] = "";
    if (window) SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string windowClass(HWND window) {
    char name[256] = "";
    if (window) GetClassNameA(window, name, sizeof name);
    return name;
}
