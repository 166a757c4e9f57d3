// The checks of what a user gives for one field, wherever it comes from: the wizard's pages
// and a file of preset answers call the same function for the same field. Pure code (no
// windows.h), so it builds natively and runs under the fuzzer.
#pragma once
#include <stddef.h>

enum TextVerdict {
    TextAccepted,
    TextTooLong,           // more than the field stores: refused, never cut
    TextControlCharacter,  // a line break, a tab or another control character in one line
};

// A one-line text of `length` bytes for a field stored in `capacity` bytes (its NUL
// included). Control characters are the bytes below 0x20 and 0x7F.
TextVerdict checkOneLineText(const char* text, size_t length, size_t capacity);

enum PortVerdict {
    PortEmpty,    // no port given
    PortNumber,   // a number from 1 to 65535, in *port
    PortInvalid,  // anything else: a sign, a letter, 0, more than 65535
};

// A proxy port as typed: decimal digits only, 1 to 65535 (leading zeros allowed).
PortVerdict readProxyPort(const char* text, size_t length, int* port);
