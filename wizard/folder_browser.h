// The system's folder browser, for picking the install directory.
#pragma once
#include <windows.h>

// Lets the user pick a directory; buffer holds kPathCapacity characters. False on cancel.
bool chooseFolder(char* buffer, HWND owner);
