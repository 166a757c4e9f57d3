// The start of setup and of the uninstaller: a run that was stopped from outside (a power
// cut, End task, a shutdown) left its journal on disk, and it is finished before anything
// else.
#pragma once
#include <stddef.h>

class SetupContext;

// Finishes a journal left by an earlier run of this product (undone, or its commit
// completed). `message` gets what the user is told ("" when there is nothing to tell).
// Returns kExitSuccess to go on, or kExitNewerJournal when a newer setup's journal is there.
int recoverInterruptedRun(const SetupContext& context, char* message, size_t capacity);
