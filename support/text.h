// Heap texts, comparisons and "%1"-style message expansion.
#pragma once
#include <stddef.h>
#include "support/bytes.h"

// Zero-filled block from the process heap, or null.
void* heapAlloc(size_t size);
// Releases a block from heapAlloc; null is ignored.
void heapFree(void* block);

// Compares exactly n characters after upper-casing each pair; the result is the difference
// of the original characters (signed 8-bit) at the first pair that differs, else 0.
int compareNoCase(const char* a, const char* b, size_t n);
// Locale order of the user, ignoring case: -1, 0 or +1; -2 when the comparison fails.
int compareText(const char* a, const char* b);
// Heap copy of a text, or null when the heap is exhausted. Free with heapFree.
char* duplicateString(const char* text);

// Lists the characters of the UTF-16 `text` (`length` units) that the ANSI code page cannot
// hold exactly (no best fit), each once and at most 16 of them, as "U+0141 U+017A", cut at
// whole entries to `capacity`; returns how many it found. 0 where the system cannot tell
// (the 9x family knows no WC_NO_BEST_FIT_CHARS, and hands over ANSI text only).
unsigned charactersOutsideCodePage(const wchar_t* text, int length, char* list, size_t capacity);

// Converts `length` UTF-16 units into the ANSI code page, exactly: false when a character
// has no exact form there (no best fit, no "?") or the bytes do not read back as the same
// text; `buffer` then holds "". `*bytes` is the length of the ANSI text, which is copied
// into `buffer` only when it fits (below `capacity`); a longer one leaves "" and is true.
bool ansiTextExactly(const wchar_t* wide, int length, char* buffer, size_t capacity,
                     size_t* bytes);

// Expands "%1".."%4" with the arguments (null inserts nothing); "%" before a non-digit
// stands for that character, "%" at the end for itself, "%0" and "%5".."%9" for nothing.
// Returns a heap text for heapFree, or null when the heap is exhausted.
char* ExpandMessage(const char* templ, const char* a1 = nullptr, const char* a2 = nullptr,
                    const char* a3 = nullptr, const char* a4 = nullptr);
// Expands into a buffer of `capacity` bytes, cut to fit and always terminated. False when
// the text was cut or could not be expanded (the buffer then holds what fitted, or "").
bool expandMessageInto(char* destination, size_t capacity, const char* templ,
                       const char* a1 = nullptr, const char* a2 = nullptr,
                       const char* a3 = nullptr, const char* a4 = nullptr);
