/*
 * Small helpers that read the text, class and check state of windows and press or select controls,
 * all by sending messages. The control helpers first look the control up by its id in the dialog.
 */
#include "tests/common/controls.h"

std::string windowText(HWND window) {
    char text[4096] = "";
    // The text is cut to the 4096-byte buffer, and a null window gives "".
    if (window) SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string windowClass(HWND window) {
    char name[256] = "";
    if (window) GetClassNameA(window, name, sizeof name);
    return name;
}

std::string messageBoxText(HWND box) { return windowText(GetDlgItem(box, 0xFFFF)); }

std::string controlText(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

bool isControlChecked(HWND dialog, int id) {
    return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void clickControl(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void selectComboIndex(HWND dialog, int id, int index) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageA(combo, CB_SETCURSEL, index, 0);
    // CB_SETCURSEL sends the dialog no notification itself, so the selection change is reported by
    // hand.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}
