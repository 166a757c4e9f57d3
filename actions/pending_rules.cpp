#include "actions/pending_rules.h"

#include "support/bytes.h"

size_t rewriteTemporaryDeletionKeys(char* data, size_t size) {
    size_t rewritten = 0;
    if (size < 3) return 0;
    size_t p = 0;
    while (p < size - 2) {
        while (p < size - 2 && isSpace(data[p])) ++p;
        if (p >= size - 2) break;
        if (data[p] == 'Q' && data[p + 1] == 'K' && isHexDigit(data[p + 2])) {
            data[p] = 'N';
            data[p + 1] = 'U';
            data[p + 2] = 'L';
            ++rewritten;
        }
        while (p < size && data[p] != '\r' && data[p] != '\n') ++p;
    }
    return rewritten;
}

static char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

const char* deletionLinePath(const char* line) {
    while (isSpace(*line)) ++line;
    if (upperAscii(line[0]) != 'N' || upperAscii(line[1]) != 'U' || upperAscii(line[2]) != 'L')
        return nullptr;
    line += 3;
    while (isSpace(*line)) ++line;
    if (*line != '=') return nullptr;
    ++line;
    while (isSpace(*line)) ++line;
    return line;
}

size_t blankPendingDeletionLines(char* data, size_t size, PathMatcher matches, void* cookie) {
    size_t blanked = 0;
    char line[kWininitLineCapacity];
    size_t start = 0;
    while (start < size) {
        // Gather one line: up to its CR or LF (consumed, not stored), the end of the data,
        // or kWininitLineCapacity bytes consumed, of which the last is dropped.
        size_t p = start;
        size_t length = 0;
        while (p < size) {
            char c = data[p++];
            if (c == '\r' || c == '\n') break;
            if (length == kWininitLineCapacity - 1) break;  // the cut: this byte is lost
            line[length++] = c;
        }
        line[length] = '\0';
        const char* path = deletionLinePath(line);
        if (path && matches(path, cookie)) {
            fillBytes(data + start, ' ', p - start);
            ++blanked;
        }
        start = p;
    }
    return blanked;
}

// Length of the text at `offset`; false when no NUL ends it within `size`.
template <typename Char>
static bool terminatedLength(const Char* data, size_t size, size_t offset, size_t* length) {
    for (size_t i = offset; i < size; ++i) {
        if (data[i] == 0) {
            *length = i - offset;
            return true;
        }
    }
    return false;
}

template <typename Char, typename Matcher>
static size_t removePairs(Char* data, size_t* size, Matcher matches, void* cookie) {
    size_t removed = 0;
    size_t pair = 0;
    while (pair < *size) {
        size_t sourceLength, targetLength;
        if (!terminatedLength(data, *size, pair, &sourceLength) || sourceLength == 0) break;
        size_t target = pair + sourceLength + 1;
        if (!terminatedLength(data, *size, target, &targetLength)) break;
        size_t pairEnd = target + targetLength + 1;
        if (matches(data + pair, cookie)) {
            moveBytes(data + pair, data + pairEnd, (*size - pairEnd) * sizeof(Char));
            *size -= pairEnd - pair;
            ++removed;
        } else {
            pair = pairEnd;
        }
    }
    return removed;
}

size_t removePendingRenamePairs(char* data, size_t* size, PathMatcher matches, void* cookie) {
    return removePairs(data, size, matches, cookie);
}

size_t removePendingRenamePairsWide(char16_t* data, size_t* units, WidePathMatcher matches,
                                    void* cookie) {
    return removePairs(data, units, matches, cookie);
}

bool containsWide(const char16_t* text, const char16_t* part) {
    for (;; ++text) {
        size_t i = 0;
        while (part[i] && text[i] == part[i]) ++i;
        if (part[i] == 0) return true;
        if (*text == 0) return false;
    }
}
