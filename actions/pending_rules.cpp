/*
 * Edits reboot-time deletion lists held in memory buffers. It turns temporary "QK<hex>" keys of
 * "wininit.ini" data into "NUL", blanks "NUL=" lines whose path the caller's matcher accepts, and
 * removes matching (source, destination) pairs from NT rename lists in ANSI or UTF-16 form. The
 * "wininit.ini" walks keep the data's length, so the result can be written back over the same
 * bytes, while the pair walk shrinks the size it is given. isOwnPendingDeletion and
 * samePathIgnoringCase provide the exact, case-ignoring comparison that a UTF-16 matcher can make.
 */
#include "actions/pending_rules.h"

#include "support/bytes.h"

size_t rewriteTemporaryDeletionKeys(char* data, size_t size) {
    size_t rewritten = 0;
    // Below three bytes no key fits, and this check also stops size - 2 from wrapping around as an
    // unsigned value.
    if (size < 3) return 0;
    size_t p = 0;
    while (p < size - 2) {
        while (p < size - 2 && isSpace(data[p])) ++p;
        if (p >= size - 2) break;
        // Three bytes are replaced by three, so the data's length is kept: "QK3=C:\A.DLL" becomes
        // "NUL=C:\A.DLL".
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
    // A short line fails here without being read past its end: a NUL in any of the first three
    // places fails the comparison before the next byte is read.
    if (upperAscii(line[0]) != 'N' || upperAscii(line[1]) != 'U' || upperAscii(line[2]) != 'L')
        return nullptr;
    line += 3;
    while (isSpace(*line)) ++line;
    if (*line != '=') return nullptr;
    ++line;
    while (isSpace(*line)) ++line;
    // The result points into `line`, so it is valid only as long as that buffer is.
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
            // With the 1024-byte buffer, a 1030-byte line keeps its first 1023 bytes and loses the
            // 1024th, and its last 6 bytes are then walked as a line of their own.
            if (length == kWininitLineCapacity - 1) break;  // the cut: this byte is lost
            line[length++] = c;
        }
        line[length] = '\0';
        const char* path = deletionLinePath(line);
        if (path && matches(path, cookie)) {
            // p - start covers every consumed byte, including the line end. For CR LF only the CR
            // is blanked, and the LF is then read as an empty line.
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

// ANSI pairs are judged by their source alone, and the destination is ignored.
static bool pairMatches(PathMatcher matches, const char* source, const char*, void* cookie) {
    return matches(source, cookie);
}

static bool pairMatches(WidePairMatcher matches, const char16_t* source,
                        const char16_t* destination, void* cookie) {
    return matches(source, destination, cookie);
}

template <typename Char, typename Matcher>
static size_t removePairs(Char* data, size_t* size, Matcher matches, void* cookie) {
    size_t removed = 0;
    size_t pair = 0;
    while (pair < *size) {
        size_t sourceLength, targetLength;
        // An empty source is the closing NUL of REG_MULTI_SZ data. The walk stops before it, so
        // the terminator is never moved or removed.
        if (!terminatedLength(data, *size, pair, &sourceLength) || sourceLength == 0) break;
        size_t target = pair + sourceLength + 1;
        if (!terminatedLength(data, *size, target, &targetLength)) break;
        size_t pairEnd = target + targetLength + 1;
        // A matched pair is cut out and `pair` stays where it is, so the pair moved into its place
        // is judged next. Example: bytes A,0,0,B,0,C,0,0 (size 8) with ("A","") matched become
        // B,0,C,0,0 with size 5.
        if (pairMatches(matches, data + pair, data + target, cookie)) {
            // The move counts bytes while the sizes count units, which is why the tail is
            // multiplied by sizeof(Char) for UTF-16.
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

size_t removePendingRenamePairsWide(char16_t* data, size_t* units, WidePairMatcher matches,
                                    void* cookie) {
    return removePairs(data, units, matches, cookie);
}

static char16_t foldCase(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c < 0xE0) return c;
    if (c <= 0xFE) return c == 0xF7 ? c : static_cast<char16_t>(c - 0x20);  // Latin-1
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A: capital and small alternate, even first up to U+0137, odd first
        // from U+0139 to U+0148, even first again from U+014A to U+0177, odd from U+0179.
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x178 || c == 0x17F) return c;
        // Inside these two ranges capitals are even and small letters odd, so U+0101 folds to
        // U+0100. Elsewhere capitals are odd, so U+013A folds to U+0139.
        bool oddSmall = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
        if (oddSmall) return static_cast<char16_t>(c & 1 ? c - 1 : c);
        return static_cast<char16_t>(c & 1 ? c : c - 1);
    }
    // U+03C2 is excluded because the code point 0x20 below it is no letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);  // Greek
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);  // Cyrillic
    // U+0450 to U+045F fold to U+0400 to U+040F, since the capitals of this row lie 0x50 below.
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    return c;
}

bool samePathIgnoringCase(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        if (foldCase(*a) != foldCase(*b)) return false;
        // If the folds are equal and *a is NUL, then *b is NUL too, because only NUL folds to NUL;
        // both paths therefore ended together.
        if (*a == 0) return true;
    }
}

bool isOwnPendingDeletion(const char16_t* source, const char16_t* destination,
                          const char16_t* const* candidates, size_t count) {
    // A non-empty destination means a rename, not a deletion.
    if (destination[0] != 0) return false;
    if (source[0] != u'\\' || source[1] != u'?' || source[2] != u'?' || source[3] != u'\\')
        return false;
    for (size_t i = 0; i < count; ++i)
        if (candidates[i] && candidates[i][0] && samePathIgnoringCase(source + 4, candidates[i]))
            return true;
    return false;
}
