// The byte-level side of reboot-time deletions: the "wininit.ini" rename lines of the
// Windows 9x family and the pending rename pairs of the NT family. Pure functions over
// buffers (no system calls), so malformed files and values can be exercised natively.
#pragma once
#include <stddef.h>

// Decides whether a path names one of the installed files; `cookie` is the caller's.
typedef bool (*PathMatcher)(const char* path, void* cookie);
// The same for UTF-16 paths, as the NT family keeps its pending operations.
typedef bool (*WidePathMatcher)(const char16_t* path, void* cookie);

enum {
    kWininitLineCapacity = 1024,      // a "wininit.ini" line is read into this many bytes
    kPendingRenameCapacity = 16384,   // bytes of "PendingFileRenameOperations" examined
    kPendingRenameCapacityWide = 2 * kPendingRenameCapacity,  // the same read in UTF-16
};

// Turns every temporary key "QK<hex digit>" that starts a line (after blanks) into "NUL",
// in place; the rest of each line and the data's length stay. Returns the keys rewritten.
size_t rewriteTemporaryDeletionKeys(char* data, size_t size);

// Walks the lines of "wininit.ini" data (a CR or a LF ends a line; a line that reaches
// kWininitLineCapacity bytes is cut there, its last byte lost) and overwrites each line
// "NUL = path" whose path `matches` with blanks, together with its one line-end byte.
// The data keeps its length. Returns the lines blanked.
size_t blankPendingDeletionLines(char* data, size_t size, PathMatcher matches, void* cookie);

// The path of a line "NUL = path" (key in any letter case, blanks allowed around it and
// the "="), or null when the line is not such a line. `line` is NUL-terminated.
const char* deletionLinePath(const char* line);

// Removes from REG_MULTI_SZ data of *size bytes every (source, destination) pair whose
// source `matches`, moving the rest down; *size shrinks by each pair's bytes. The walk ends
// at an empty source, the end of the data, or a pair not terminated within the data.
// Returns the pairs removed.
size_t removePendingRenamePairs(char* data, size_t* size, PathMatcher matches, void* cookie);
// The same over UTF-16 data of *units 16-bit units: exactly the stored characters stay.
size_t removePendingRenamePairsWide(char16_t* data, size_t* units, WidePathMatcher matches,
                                    void* cookie);
// Whether `text` contains `part` (letter case counts); an empty part is in every text.
bool containsWide(const char16_t* text, const char16_t* part);
