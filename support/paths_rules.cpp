#include "support/paths_rules.h"

const char* nextCharacter(const char* text, LeadByteTest isLead) {
    if (*text == '\0') return text;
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
    for (; *text; text = nextCharacter(text, isLead)) last = text;
    return last && *last == '\\';
}

static char foldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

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
    if (pattern[0] == '*' && pattern[1] == '.' && pattern[2] == '*' && pattern[3] == '\0')
        return true;
    return matchFrom(name, pattern);
}

namespace {

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

DevicePathForm devicePathForm(const char* path, const char** plainStart, bool* isShare) {
    *plainStart = path;
    *isShare = false;
    if (!isPathSeparator(path[0]) || !isPathSeparator(path[1]) ||
        (path[2] != '?' && path[2] != '.') || !isPathSeparator(path[3]))
        return DevicePathNone;
    const char* rest = path + 4;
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
