// Reading and operating windows and their controls by window messages, the way the tests
// drive a wizard from another thread of this process or from another process.
#pragma once
#include <windows.h>

#include <string>

// Asked with WM_GETTEXT, which also reaches the controls of another process; "" for none.
std::string windowText(HWND window);
std::string windowClass(HWND window);

// The text of a message box (its static 0xFFFF).
std::string messageBoxText(HWND box);

// The controls of a dialog (a page), by id.
std::string controlText(HWND dialog, int id);
bool isControlChecked(HWND dialog, int id);
void clickControl(HWND dialog, int id);
// Selects an entry of a combo box and tells the dialog, as a user's choice would.
void selectComboIndex(HWND dialog, int id, int index);
