// Deletion at the next restart, for a file that cannot go now (in use, or the running
// program): the system's own list on the NT family, "wininit.ini" on the 9x family. Used by
// the journal, the cancelling of pending deletions and the removal.
#pragma once
#include <windows.h>

// Schedules a file's deletion for the next restart. On the 9x family the file's short path
// goes into "wininit.ini" under a temporary key; true when such a line was written (the
// caller then flushes the file and turns the key into "NUL", rewriteDeferredDeletionKeys).
bool scheduleDeletion(const char* path, const char* temporaryKey);
// "wininit.ini" of the Windows directory, opened for reading and writing without sharing
// (`creation` as for CreateFileA); INVALID_HANDLE_VALUE when it cannot be.
HANDLE openWininit(DWORD creation);
// Deletes a file at the next restart: MoveFileExA on the NT family, a "NUL=" line of
// "wininit.ini" with its short path on the 9x family.
void scheduleDeletionAtRestart(const char* path);
// Turns the temporary "QK<hex>" keys of "wininit.ini" into "NUL", the key of a deletion.
void rewriteDeferredDeletionKeys();
