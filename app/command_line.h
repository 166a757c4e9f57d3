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

// Process exit codes of setup.exe and the uninstaller, X(name, value), each with what it
// means. The one list: the deployment manifest in packaging/ is checked against it.
#define MOSSEL_EXIT_CODES(X)                                                                  \
    X(kExitSuccess, 0)                                                                       \
    X(kExitFailed, 1)         /* the installation failed and was rolled back */              \
    X(kExitCancelled, 2)      /* the user cancelled */                                       \
    X(kExitNoSpace, 3)        /* too little free space; nothing was installed */             \
    X(kExitBadCommandLine, 4)                                                                \
    X(kExitDamaged, 5)        /* the setup file is damaged; nothing was installed */         \
    X(kExitNotRestored, 6)    /* failed, and not everything could be put back (the log) */   \
    X(kExitInUse, 7)          /* a file to replace is in use; nothing was changed */         \
    X(kExitAnotherSetup, 8)   /* another setup or removal is running; nothing was changed */ \
    X(kExitDowngrade, 9)      /* a newer version is installed; nothing was changed */        \
    X(kExitMissingLibrary, 126)  /* ERROR_MOD_NOT_FOUND, before any window */                \
    X(kExitMissingFunction, 127) /* ERROR_PROC_NOT_FOUND, before any window */
#define MOSSEL_EXIT_CODE_VALUE(name, value) name = value,
enum ExitCode { MOSSEL_EXIT_CODES(MOSSEL_EXIT_CODE_VALUE) };
#undef MOSSEL_EXIT_CODE_VALUE
// A system library or function the programs need is missing: the entry exits with the
// system's own code before any window (126 ERROR_MOD_NOT_FOUND, 127 ERROR_PROC_NOT_FOUND).

// Every switch of setup.exe as written on a command line, "=" ending one that takes a value.
// The deployment manifest is checked against this list, and the list against the parser.
#define MOSSEL_SETUP_SWITCHES(X)                                                       \
    X("/SILENT") X("/VERYSILENT") X("/DIR=") X("/LOG=") X("/NOICONS") X("/SUBSCRIBE=") \
        X("/CLOSEAPPLICATIONS") X("/ALLOWDOWNGRADE")

enum { kSubscribeNotGiven = 0xFFFFFFFFu };

struct CommandLine {
    UiLevel ui;
    char installDir[kPathCapacity];  // /DIR=, "" when not given
    char logFile[kPathCapacity];     // /LOG=, "" when not given
    bool noIcons;                    // /NOICONS
    unsigned subscribe;              // /SUBSCRIBE= list bits, or kSubscribeNotGiven
    bool closeApplications;          // /CLOSEAPPLICATIONS: ask a running program to close
    bool allowDowngrade;             // /ALLOWDOWNGRADE: replace a newer version unasked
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
