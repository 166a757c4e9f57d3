// Scanning paths by characters rather than bytes, and matching file names against wildcard
// patterns. Pure: the code page's lead bytes come in as a predicate, so double-byte code
// pages can be exercised natively.
#pragma once
#include <stddef.h>

// True for a byte that starts a two-byte character in the code page in use.
typedef bool (*LeadByteTest)(unsigned char c);

// The character after the one at `text` (a lead byte takes its trail byte along, unless
// the text ends there).
const char* nextCharacter(const char* text, LeadByteTest isLead);
// The first "\" character at or after `text`, or null. A trail byte 0x5C is no separator.
const char* findSeparator(const char* text, LeadByteTest isLead);
// The last "\" character of `text`, or null.
const char* lastSeparator(const char* text, LeadByteTest isLead);
// Whether the last character of `text` is a "\".
bool endsWithSeparator(const char* text, LeadByteTest isLead);

// Whether a path is absolute: a drive letter, ":" and a separator ("C:\\x", "C:/x"), or two
// leading separators ("\\\\server\\share"). "C:", "C:x", "x" and "\\x" depend on a current
// folder and are not.
bool isAbsolutePath(const char* path);
// Whether a file name matches a pattern of "*" (any run) and "?" (one character), ASCII
// letters compared without case. "*.*" matches every name, also one without a dot.
bool wildcardMatches(const char* name, const char* pattern);

// `path` with its leading folder `from` replaced by `to`, into `out`: `from` must be the whole
// of `path` or be followed by a "\" there (ASCII letters compared without case, a two-byte
// character byte for byte). False, and `out` empty, when `path` is not in `from` or the
// result does not fit `capacity`.
bool replaceLeadingFolder(const char* path, const char* from, const char* to, LeadByteTest isLead,
                          char* out, size_t capacity);

enum DevicePathForm {
    DevicePathNone,       // no device prefix: the path as it is
    DevicePathPlain,      // "\\?\X:\...", "\\.\X:\..." or "\\?\UNC\server\share\...": a plain path
    DevicePathOther,      // a volume, a pipe, a physical drive, "\\?\GLOBALROOT\...": no folder
};
// Reads the device prefix of `path` ("\" or "/" alike). With DevicePathPlain, *plainStart
// points at the plain path it names: the "X:" of a drive, or the "\" that (doubled by the
// caller) starts a share's "\\server\share"; *isShare tells which.
DevicePathForm devicePathForm(const char* path, const char** plainStart, bool* isShare);
