/*
 * Byte-level rules for ANSI paths that call the system only through the lead-byte predicate passed
 * in. They walk by characters, so a trail byte equal to "\" is never a separator, and they test
 * absolute paths, match wildcards, replace a leading folder and read device prefixes.
 * nextCharacter is the one step that findSeparator, lastSeparator and endsWithSeparator share.
 */
#include "support/paths_rules.h"

#include "support/bytes.h"

const char* nextCharacter(const char* text, LeadByteTest isLead) {
    if (*text == '\0') return text;
    // A lead byte at the very end steps one byte, so the terminator is never skipped.
    if (isLead(static_cast<unsigned char>(*text)) && text[1] != '\0') return text + 2;
    return text + 1;
}

const char* findSeparator(const char* text, LeadByteTest isLead) {
    for (; *text; text = nextCharacter(text, isLead))
        if (*text == '\\') return text;
    return nullptr;
}

const char* lastSeparator(const char* text, LeadByteTest isLead) {
    const char* last = nullptr;
    for (; *text; text = nextCharacter(text, isLead))
        if (*text == '\\') last = text;
    return last;
}

bool endsWithSeparator(const char* text, LeadByteTest isLead) {
    const char* last = nullptr;
    // last holds the start of the final character, so a trail byte 0x5C there does not count.
    for (; *text; text = nextCharacter(text, isLead)) last = text;
    return last && *last == '\\';
}

static bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

bool isAbsolutePath(const char* path) {
    if (isPathSeparator(path[0])) return isPathSeparator(path[1]);
    bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    return letter && path[1] == ':' && isPathSeparator(path[2]);
}

static char foldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Worked example: "a*c" on "abc". "a" matches, "*" records resume at "bc", then "c" against "b"
// fails. So the star takes one more byte, and "c" matches "c".
static bool matchFrom(const char* name, const char* pattern) {
    // Backtracking over the last "*" only: linear enough for file names.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && foldAscii(*pattern) == foldAscii(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

bool wildcardMatches(const char* name, const char* pattern) {
    // Without this, matchFrom would ask for a dot, and "readme" would fail "*.*".
    if (pattern[0] == '*' && pattern[1] == '.' && pattern[2] == '*' && pattern[3] == '\0')
        return true;
    return matchFrom(name, pattern);
}

bool replaceLeadingFolder(const char* path, const char* from, const char* to, LeadByteTest isLead,
                          char* out, size_t capacity) {
    if (capacity) out[0] = '\0';
    const char* p = path;
    const char* f = from;
    while (*f) {
        // A two-byte character is compared byte for byte; only single bytes are folded.
        if (isLead(static_cast<unsigned char>(*f)) && f[1]) {
            if (p[0] != f[0] || p[1] != f[1]) return false;
            p += 2;
            f += 2;
        } else {
            if (!*p || foldAscii(*p) != foldAscii(*f)) return false;
            ++p;
            ++f;
        }
    }
    // An empty `from` is refused. "C:\ab" is not in "C:\a", because the "b" after it is no
    // backslash.
    if (f == from || (*p && *p != '\\')) return false;
    const size_t toLength = boundedLength(to, capacity);
    // The rest is copied first, at offset toLength, so `to` is written only once the whole result
    // is known to fit.
    if (toLength >= capacity || !copyText(out + toLength, capacity - toLength, p)) {
        if (capacity) out[0] = '\0';
        return false;
    }
    copyBytes(out, to, toLength);
    return true;
}

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

DevicePathForm devicePathForm(const char* path, const char** plainStart, bool* isShare) {
    *plainStart = path;
    *isShare = false;
    // The prefix is four characters: two separators, "?" or ".", and a separator, with "/" read
    // like "\".
    if (!isPathSeparator(path[0]) || !isPathSeparator(path[1]) ||
        (path[2] != '?' && path[2] != '.') || !isPathSeparator(path[3]))
        return DevicePathNone;
    const char* rest = path + 4;
    // "\\?\C:" and "\\.\C:\x" both give plainStart at "C:".
    if (isAsciiLetter(rest[0]) && rest[1] == ':' && (rest[2] == '\0' || isPathSeparator(rest[2]))) {
        *plainStart = rest;
        return DevicePathPlain;
    }
    // "UNC\server\share\..." names a share; only the "\\?\" form takes it.
    if (path[2] == '?' && (rest[0] == 'U' || rest[0] == 'u') && (rest[1] == 'N' || rest[1] == 'n') &&
        (rest[2] == 'C' || rest[2] == 'c') && isPathSeparator(rest[3]) && rest[4] &&
        !isPathSeparator(rest[4])) {
        *plainStart = rest + 3;
        *isShare = true;
        return DevicePathPlain;
    }
    return DevicePathOther;
}
