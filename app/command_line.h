// The switches of setup.exe and of the uninstaller, in the convention deployment tools know
// from other Windows setup programs. Pure: parsed from the bytes of the command line.
#pragma once
#include <stddef.h>

#include "model/exit_codes.h"
#include "support/paths.h"

enum UiLevel {
    UiFull,        // the wizard and every message
    UiSilent,      // only the progress window
    UiVerySilent,  // no window at all
};

// Every switch of setup.exe as written on a command line, "=" ending one that takes a value.
// The deployment manifest is checked against this list, and the list against the parser.
#define MOSSEL_SETUP_SWITCHES(X)                                                       \
    X("/SILENT") X("/VERYSILENT") X("/DIR=") X("/LOG=") X("/NOICONS") X("/SUBSCRIBE=") \
        X("/CLOSEAPPLICATIONS") X("/ALLOWDOWNGRADE") X("/LOADINF=") X("/SAVEINF=")

enum { kSubscribeNotGiven = 0xFFFFFFFFu };

struct CommandLine {
    UiLevel ui;
    char installDir[kPathCapacity];  // /DIR=, "" when not given or too long
    bool installDirTooLong;          // /DIR= longer than any path: refused for its length
    char logFile[kPathCapacity];     // /LOG=, "" when not given
    char loadInf[kPathCapacity];     // /LOADINF=: preset answers to read, "" when not given
    char saveInf[kPathCapacity];     // /SAVEINF=: where the wizard's choices go, "" when not given
    bool noIcons;                    // /NOICONS
    unsigned subscribe;              // /SUBSCRIBE= list bits, or kSubscribeNotGiven
    bool closeApplications;          // /CLOSEAPPLICATIONS: ask a running program to close
    bool allowDowngrade;             // /ALLOWDOWNGRADE: replace a newer version unasked
    char rest[kPathCapacity];        // the one argument that is no switch (the uninstaller's folder)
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
// `allowRest`, one argument that is no switch is the rest, before or after the switches:
// in quotes (removed), or bare up to a blank followed by "/"; a second one, or any
// without `allowRest`, is an error. A bad argument does
// not end the reading: every good switch on the line is still taken (so /VERYSILENT and
// /LOG= hold wherever the bad one stands), and the result is the first error, whose
// argument `bad` receives, cut to `badCapacity`. A /DIR= value too long for a path is no
// error of the line: it sets installDirTooLong, so that it is refused as the options page
// refuses a path of that length.
CommandLineError parseCommandLine(const char* tail, bool allowRest, CommandLine* out, char* bad,
                                  size_t badCapacity);
