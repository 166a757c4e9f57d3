// Process start-up without the C runtime's start-up code, for setup.exe and the
// uninstaller: static constructors before the program's main function, destructors after.
#pragma once

// The program's main function, defined by each executable; returns the exit code.
int programMain();
