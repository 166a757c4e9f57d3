// The byte-level side of reboot-time deletions: the "wininit.ini" rename lines of the
// Windows 9x family and the pending rename pairs of the NT family. Pure functions over
// buffers (no system calls), so malformed files and values can be exercised natively.
#pragma once
#include <stddef.h>

// Decides whether a path names one of the installed files; `cookie` is the caller's.
typedef bool (*PathMatcher)(const char* path, void* cookie);
// Decides whether a UTF-16 pending operation (source, destination), as the NT family keeps
// them, is one of ours.
typedef bool (*WidePairMatcher)(const char16_t* source, const char16_t* destination,
                                void* cookie);

enum {
    kWininitLineCapacity = 1024,      // a "wininit.ini" line is read into this many bytes
    kPendingRenameCapacity = 16384,   // bytes of ANSI rename pairs a test walk examines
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
// The same over UTF-16 data of *units 16-bit units, each pair judged by its source and its
// destination: exactly the stored characters of the rest stay.
size_t removePendingRenamePairsWide(char16_t* data, size_t* units, WidePairMatcher matches,
                                    void* cookie);

// Whether two UTF-16 paths are equal ignoring letter case, as file names compare: ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic letters fold to their capitals; any other
// unit must be equal.
bool samePathIgnoringCase(const char16_t* a, const char16_t* b);
// Whether a pending operation is one of our own deletions: the destination is empty and the
// source is "\??\" followed by exactly one of the `count` candidate paths (the forms under
// which our files may have been scheduled), letter case ignored. A path that merely contains
// or begins with a candidate, or a rename onto another file, is another program's.
bool isOwnPendingDeletion(const char16_t* source, const char16_t* destination,
                          const char16_t* const* candidates, size_t count);
