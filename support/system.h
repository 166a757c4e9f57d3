// Questions to the system: Windows family and version, text measurement, free space.
#pragma once
#include <stddef.h>

bool isWindows9x();               // Windows 95, 98, Me
bool isWindowsVersion5OrLater();  // Windows 2000 and later

// Average character width of the stock GUI font in pixels, measured once.
int averageCharWidth();
// Width of a text in horizontal dialog units; as a push button holding it with `button`.
unsigned textWidthInDialogUnits(const char* text, bool button);
int dialogUnitsToPixels(int dialogUnits);

// Whether the user asked for high contrast: windows then draw in the system's colours.
bool highContrastOn();

// Free bytes of the path's drive, capped at 4294967295; 0 when the system cannot tell.
double freeDiskSpace(const char* path);

// The name under which the system, outside this 32-bit program, finds the file at `path`:
// on 64-bit Windows the system folder this program sees is SysWOW64, and a path handed
// over for later (a deletion at the restart) must say so. Elsewhere `path` as it is. False
// when it does not fit `capacity`.
bool pathOutsideThisProcess(const char* path, char* out, size_t capacity);

// Whether this process runs as the local system account (S-1-5-18), as deployment services
// start installers. False where the system has no such account (the 9x family).
bool runningAsLocalSystem();

// The system's text for an error code on one line, without its trailing blanks, cut to
// `capacity`; false (and "") when the system has none for it.
bool systemErrorText(unsigned long code, char* text, size_t capacity);
