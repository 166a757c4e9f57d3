// PhoneMosselUninstall.exe: removes the installation its Uninstall entry registers (registry
// entries, files and folder, the family's shared items when no family product is left) in
// steps that a second run finishes when the first was stopped; nothing of it is put back.
// Its command line, after the program name, is the install directory.
#pragma once
#include <stddef.h>

// The install directory named by a command-line tail: surrounding blanks and one pair of
// quotes removed. False when nothing is named or it does not fit the buffer.
bool installDirFromCommandLine(const char* tail, char* buffer, size_t capacity);
// What follows the program name on a command line.
const char* commandLineTail(const char* commandLine);

// Asks, removes and reports; returns the process exit code (ExitCode: 0 removed, 2 declined).
// /SILENT and /VERYSILENT before the directory remove without asking or reporting. It removes
// only the installation that the Uninstall entry registers: a folder other than its
// InstallLocation is refused (exit code 1, nothing changed), as one without the program is;
// a relative or drive-relative folder is refused with kExitNotInstalledHere.
int runUninstaller(const char* commandLineTail);
