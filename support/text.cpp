/*
 * Heap texts, comparisons and message expansion on the process heap, plus checks that UTF-16 text
 * survives the ANSI code page. ExpandMessage sizes its block with expandedMessageSize before
 * writeExpandedMessage fills it, and expandMessageInto copies that heap text into a fixed buffer.
 * Both code-page functions convert with WC_NO_BEST_FIT_CHARS and then read the bytes back,
 * counting a character as held only when it returns unchanged.
 */
#include "support/text.h"

#include <windows.h>

#include "support/owners.h"
#include "support/text_rules.h"

void* heapAlloc(size_t size) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size); }

void heapFree(void* block) {
    if (block) HeapFree(GetProcessHeap(), 0, block);
}

static char upperChar(char c) {
    // The single-character form of CharUpperA takes the character in the low word.
    return static_cast<char>(reinterpret_cast<UINT_PTR>(
        CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(c))))));
}

int compareNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (upperChar(a[i]) != upperChar(b[i]))
            return static_cast<signed char>(a[i]) - static_cast<signed char>(b[i]);
    }
    return 0;
}

int compareText(const char* a, const char* b) {
    // CompareStringA answers 1, 2 or 3 for less, equal or greater and 0 on failure; subtracting 2
    // gives -1, 0, +1 or -2.
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) - 2;
}

char* duplicateString(const char* text) {
    size_t n = lstrlenA(text);
    char* copy = static_cast<char*>(heapAlloc(n + 1));
    // Only the n text bytes are copied; the last byte stays zero from heapAlloc and terminates the
    // copy.
    if (copy) copyBytes(copy, text, n);
    return copy;
}

char* ExpandMessage(const char* templ, const char* a1, const char* a2, const char* a3,
                    const char* a4) {
    const char* const args[4] = {a1, a2, a3, a4};
    char* out = static_cast<char*>(heapAlloc(expandedMessageSize(templ, args)));
    if (out) writeExpandedMessage(out, templ, args);
    return out;
}

bool expandMessageInto(char* destination, size_t capacity, const char* templ, const char* a1,
                       const char* a2, const char* a3, const char* a4) {
    // With no room the destination is not touched, not even terminated.
    if (capacity == 0) return false;
    HeapBlock<char> text(ExpandMessage(templ, a1, a2, a3, a4));
    if (!text.get()) {
        destination[0] = '\0';
        return false;
    }
    return copyText(destination, capacity, text.get());
}

unsigned charactersOutsideCodePage(const wchar_t* text, int length, char* list, size_t capacity) {
    if (capacity) list[0] = '\0';
    unsigned found = 0;
    unsigned codes[16];
    size_t used = 0;
    for (int i = 0; i < length && found < 16;) {
        // A surrogate pair is one character.
        int units = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < length &&
                     text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ? 2 : 1;
        char bytes[8];
        BOOL lost = FALSE;
        int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text + i, units, bytes,
                                    sizeof bytes, nullptr, &lost);
        // The 9x family rejects WC_NO_BEST_FIT_CHARS, and the function then reports nothing at
        // all.
        if (n == 0 && GetLastError() == ERROR_INVALID_FLAGS) return 0;
        // The bytes must also read back as the same character.
        wchar_t back[4];
        int m = n > 0 && !lost ? MultiByteToWideChar(CP_ACP, 0, bytes, n, back, 4) : 0;
        bool same = m == units && back[0] == text[i] && (units == 1 || back[1] == text[i + 1]);
        if (!same) {
            // Decodes a pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            unsigned code = units == 2 ? 0x10000u + ((text[i] - 0xD800u) << 10) + (text[i + 1] - 0xDC00u)
                                       : static_cast<unsigned>(text[i]);
            bool seen = false;
            for (unsigned k = 0; k < found; ++k) seen = seen || codes[k] == code;
            if (!seen) {
                codes[found++] = code;
                char entry[16];
                wsprintfA(entry, used ? " U+%04X" : "U+%04X", code);  // at most " U+10FFFF"
                size_t entryLength = static_cast<size_t>(lstrlenA(entry));
                // The strict < keeps a byte for the terminator; an entry that does not fit is left
                // out of the list but still counted in found.
                if (used + entryLength < capacity) {
                    copyBytes(list + used, entry, entryLength + 1);
                    used += entryLength;
                }
            }
        }
        i += units;
    }
    return found;
}

bool ansiTextExactly(const wchar_t* wide, int length, char* buffer, size_t capacity,
                     size_t* bytes) {
    *bytes = 0;
    if (capacity) buffer[0] = '\0';
    if (length <= 0) return true;
    BOOL lost = FALSE;
    // This first pass has no buffer and only measures, reporting in lost whether any character had
    // no exact form.
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, nullptr,
                                &lost);
    if (n <= 0 || lost) return false;
    *bytes = static_cast<size_t>(n);
    if (*bytes >= capacity) return true;  // too long: the caller's check says so
    n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, buffer,
                            static_cast<int>(capacity), nullptr, &lost);
    bool exact = n > 0 && !lost;
    if (exact) {
        // n is below capacity here, so the terminator fits.
        buffer[n] = '\0';
        // Read back, the bytes must give the very same text.
        int back = MultiByteToWideChar(CP_ACP, 0, buffer, n, nullptr, 0);
        // A read-back of another length cannot match, so no block is taken for it and exact turns
        // false.
        HeapBlock<wchar_t> again(back == length ? static_cast<wchar_t*>(heapAlloc(
                                                      sizeof(wchar_t) * static_cast<size_t>(back)))
                                                : nullptr);
        exact = again.get() && MultiByteToWideChar(CP_ACP, 0, buffer, n, again.get(), back) == back &&
                compareBytes(again.get(), wide, sizeof(wchar_t) * static_cast<size_t>(length)) == 0;
    }
    if (!exact) {
        // Any failure after measuring empties both the buffer and *bytes, so the caller sees an
        // empty text.
        buffer[0] = '\0';
        *bytes = 0;
    }
    return exact;
}
