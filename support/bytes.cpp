/*
 * Implements the character tests and the counted byte and text routines as plain loops that touch
 * no more bytes than they are given. The text routines build on one another: appendText finds the
 * end of the existing text with boundedLength and hands the rest of the buffer to copyText, which
 * decides both the fit and the terminator.
 */
#include "support/bytes.h"

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int compareBytes(const void* a, const void* b, size_t n) {
    const signed char* pa = static_cast<const signed char*>(a);
    const signed char* pb = static_cast<const signed char*>(b);
    for (size_t i = 0; i < n; ++i)
        if (pa[i] != pb[i]) return pa[i] - pb[i];
    return 0;
}

void* fillBytes(void* buffer, unsigned char value, size_t n) {
    unsigned char* p = static_cast<unsigned char*>(buffer);
    for (size_t i = 0; i < n; ++i) p[i] = value;
    return buffer;
}

void* copyBytes(void* destination, const void* source, size_t n) {
    unsigned char* d = static_cast<unsigned char*>(destination);
    const unsigned char* s = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
    return destination;
}

void* moveBytes(void* destination, const void* source, size_t n) {
    unsigned char* d = static_cast<unsigned char*>(destination);
    const unsigned char* s = static_cast<const unsigned char*>(source);
    if (d == s || n == 0) return destination;
    // The copy runs forward when the source lies above the destination and backward otherwise, so
    // each overlapping byte is read before it is overwritten.
    if (s > d) {
        for (size_t i = 0; i < n; ++i) d[i] = s[i];
    } else {
        for (size_t i = n; i-- > 0;) d[i] = s[i];
    }
    return destination;
}

size_t boundedLength(const char* text, size_t capacity) {
    size_t n = 0;
    while (n < capacity && text[n] != '\0') ++n;
    return n;
}

bool copyText(char* destination, size_t capacity, const char* source) {
    if (capacity == 0) return false;
    size_t i = 0;
    for (; i + 1 < capacity && source[i] != '\0'; ++i) destination[i] = source[i];
    destination[i] = '\0';
    // True only when the copy stopped at the source's own NUL. With capacity 4 and "abcd", "abc"
    // is copied and source[3] is 'd', so the result is false.
    return source[i] == '\0';
}

bool appendText(char* destination, size_t capacity, const char* source) {
    size_t used = boundedLength(destination, capacity);
    // A destination with no NUL inside its capacity leaves no room to append, so nothing is
    // written.
    if (used == capacity) return false;
    return copyText(destination + used, capacity - used, source);
}
