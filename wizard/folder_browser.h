// The system's folder browser, for picking the install directory.
#pragma once
#include <windows.h>

// Lets the user pick a directory and puts its path into `field` (an edit control); false on
// cancel, the field unchanged. On the NT family the path comes and goes in UTF-16, so that a
// folder outside the code page reaches the field exactly and the page's check names its
// characters, as it does for typed text; the 9x family has the code page alone.
bool chooseFolderInto(HWND field, HWND owner);
