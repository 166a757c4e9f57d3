// Character classes and counted byte operations. Pure: no system calls, so the byte-level
// parsers that use them build natively too.
#pragma once
#include <stddef.h>

bool isDigit(char c);
bool isHexDigit(char c);
bool isSpace(char c);  // blank, tab, CR and LF only

// First difference a[i] - b[i] as signed 8-bit values, else 0. Reads exactly n bytes.
int compareBytes(const void* a, const void* b, size_t n);
void* fillBytes(void* buffer, unsigned char value, size_t n);
void* copyBytes(void* destination, const void* source, size_t n);
// Overlap-safe copy.
void* moveBytes(void* destination, const void* source, size_t n);

// Length of a text, or of its first `capacity` bytes when no NUL comes sooner.
size_t boundedLength(const char* text, size_t capacity);
// Copies `source` into `destination` of `capacity` bytes, always terminating. Returns false
// (with the copy cut short) when the whole text did not fit.
bool copyText(char* destination, size_t capacity, const char* source);
// Appends `source` to the text in `destination`; false when it did not fit in full.
bool appendText(char* destination, size_t capacity, const char* source);
