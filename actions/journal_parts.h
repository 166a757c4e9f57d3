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
// Puts `copy` back at `path` and deletes it; false (the copy staying) when it cannot.
bool putFileBack(const char* copy, const char* path);
