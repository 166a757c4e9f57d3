// Process start-up without the C runtime's start-up code, for setup.exe and the
// uninstaller: the whole file checked first, static constructors before the program's main
// function, destructors after.
#pragma once

// The program's main function, defined by each executable; returns the exit code.
int programMain();

// The program's window title, defined by each executable: the title of the message that
// the file is damaged, shown before any of the programs' texts exist.
extern const char kProgramTitle[];
