// The parts of the undo journal (actions/journal.h) shared by its files: journal.cpp keeps
// the records and replays them, journal_registry.cpp records and restores registry changes,
// journal_files.cpp files and folders.
#pragma once
#include <windows.h>

#include "actions/journal_rules.h"

// A record of `tag` for `path`, under root number `root` (registry records) or 0.
JournalRecord journalRecordOf(JournalTag tag, unsigned char root, const char* path);

// Puts back the registry's prior state that `record` (a value, a key created or a key
// deleted) keeps.
void undoRegistryChange(const JournalRecord& record);
// Puts `copy` back at `path` with the file attributes `attributes` (0: as the copy has
// them); the copy stays. False when it cannot (the copy staying all the more).
bool putFileBack(const char* copy, const char* path, unsigned long attributes);
// Whether two files hold the same bytes.
bool sameFileContent(const char* a, const char* b);
// Deletes a copy aside, read-only or not.
void deleteCopyAside(const char* copy);
// The name of the copy aside made before record number `index` of the journal at
// `journalPath`: "<journalPath>.<index>". False when it does not fit.
bool journalCopyName(const char* journalPath, unsigned long index, char* buffer, size_t capacity);
