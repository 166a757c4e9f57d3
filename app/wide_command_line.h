// The command line as the NT family keeps it, in UTF-16: the ANSI one (GetCommandLineA)
// has every character the code page lacks replaced, so a value holding one names another
// file or folder.
#pragma once
#include <stddef.h>
#include <windows.h>

#include "app/command_line.h"

// Parses the UTF-16 command line's tail with parseCommandLine, handed over as UTF-8 (whose
// bytes from 0x80 up never look like a quote, a blank or a switch), so the values in `line`
// are UTF-8. False, with nothing parsed, where there is nothing to gain: where the ANSI line
// holds every character exactly (always so on the 9x family, which keeps the ANSI line alone).
bool parseWideCommandLine(bool allowRest, CommandLine* line);

// A UTF-8 value of that line in UTF-16; false when it is empty or does not fit `capacity`.
bool wideValue(const char* utf8, wchar_t* wide, int capacity);

// The wide name of a file the command line names, for `wide` (kPathCapacity units): null
// when the ANSI line (`haveWide` false) holds it exactly, so that the ANSI name serves; L""
// when the UTF-16 value cannot be read whole (it then opens nothing); else `wide`.
const wchar_t* wideFileName(bool haveWide, const char* ansiValue, const char* utf8Value,
                            wchar_t* wide);

// Shows `text` in a message box, with its first `ansiName` (a value as the ANSI line has it,
// "?" for what the code page lacks) shown as `wideName`, the value as given; where there is
// no such name, no room or no UTF-16 message box (the 9x family), `text` as it is. Returns
// MessageBox's answer.
int messageBoxNaming(HWND owner, const char* text, const char* ansiName,
                     const wchar_t* wideName, const char* title, UINT type);

// The characters of a UTF-8 value that the ANSI code page cannot hold, named in `list` as
// support/text.h does; false when there are none.
bool valueOutsideCodePage(const char* utf8, char* list, size_t capacity);
