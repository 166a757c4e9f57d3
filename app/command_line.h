// The switches of setup.exe and of the uninstaller, in the convention deployment tools know
// from other Windows setup programs. Pure: parsed from the bytes of the command line.
#pragma once
#include <stddef.h>

#include "support/paths.h"

enum UiLevel {
    UiFull,        // the wizard and every message
    UiSilent,      // only the progress window
    UiVerySilent,  // no window at all
};

// Process exit codes of setup.exe and the uninstaller.
enum ExitCode {
    kExitSuccess = 0,
    kExitFailed = 1,        // the installation failed and was rolled back
    kExitCancelled = 2,     // the user cancelled
    kExitNoSpace = 3,       // too little free space; nothing was installed
    kExitBadCommandLine = 4,
    kExitDamaged = 5,       // the setup file is damaged; nothing was installed
    kExitNotRestored = 6,   // failed, and not everything could be put back (the log says what)
    kExitInUse = 7,         // a file to replace is in use; nothing was changed
    kExitAnotherSetup = 8,  // another setup or removal is running; nothing was changed
    kExitDowngrade = 9,     // a newer version is installed; nothing was changed
};
// A system library or function the programs need is missing: the entry exits with the
// system's own code before any window (126 ERROR_MOD_NOT_FOUND, 127 ERROR_PROC_NOT_FOUND).

enum { kSubscribeNotGiven = 0xFFFFFFFFu };

struct CommandLine {
    UiLevel ui;
    char installDir[kPathCapacity];  // /DIR=, "" when not given
    char logFile[kPathCapacity];     // /LOG=, "" when not given
    bool noIcons;                    // /NOICONS
    unsigned subscribe;              // /SUBSCRIBE= list bits, or kSubscribeNotGiven
    char rest[kPathCapacity];        // what follows the switches (the uninstaller's directory)
};

enum CommandLineError {
    CommandLineOk,
    CommandLineUnknownSwitch,
    CommandLineMissingValue,
    CommandLineTooLong,
    CommandLineUnbalancedQuotes,
    CommandLineUnexpectedArgument,
    CommandLineUnknownList,
};

// Reads the switches of a command-line tail (what follows the program's name). Switch names
// ignore case; a value may be quoted ("/DIR=C:\a b" in quotes or /DIR="C:\a b"). With
// `allowRest`, the first argument that is no switch and everything after it is the rest
// (surrounding quotes removed); otherwise such an argument is an error. A bad argument does
// not end the reading: every good switch on the line is still taken (so /VERYSILENT and
// /LOG= hold wherever the bad one stands), and the result is the first error, whose
// argument `bad` receives, cut to `badCapacity`.
CommandLineError parseCommandLine(const char* tail, bool allowRest, CommandLine* out, char* bad,
                                  size_t badCapacity);
