// The command line as the NT family keeps it, in UTF-16: the ANSI one (GetCommandLineA)
// has every character the code page lacks replaced, so a value holding one names another
// file or folder.
#pragma once
#include <stddef.h>

#include "app/command_line.h"

// Parses the UTF-16 command line's tail with parseCommandLine, handed over as UTF-8 (whose
// bytes from 0x80 up never look like a quote, a blank or a switch), so the values in `line`
// are UTF-8. False, with nothing parsed, where there is nothing to gain: where the ANSI line
// holds every character exactly (always so on the 9x family, which keeps the ANSI line alone).
bool parseWideCommandLine(bool allowRest, CommandLine* line);

// A UTF-8 value of that line in UTF-16; false when it is empty or does not fit `capacity`.
bool wideValue(const char* utf8, wchar_t* wide, int capacity);

// The characters of a UTF-8 value that the ANSI code page cannot hold, named in `list` as
// support/text.h does; false when there are none.
bool valueOutsideCodePage(const char* utf8, char* list, size_t capacity);
