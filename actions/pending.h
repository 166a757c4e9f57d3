// Cancelling reboot-time deletions that would remove freshly installed shared files.
#pragma once

class InstallRun;
class SetupContext;

// Removes every pending deletion naming a selected product's uninstaller or the shell
// extension: "NUL=" lines of "wininit.ini" on the 9x family (blanked in place), the
// "FileRenameOperations" values and "PendingFileRenameOperations" pairs on the NT family.
// Only our own deletions go, each matched exactly: other programs' renames and deletions of
// other files stay. With the run's journal, each change is recorded first ("wininit.ini" is
// copied aside). The lists are read whole, whatever their size; false (the failure recorded
// in the run) when one cannot be read or written (or its change recorded), so that the run
// fails instead of leaving a deletion of a fresh file behind.
bool cancelPendingDeletions(const SetupContext& context, InstallRun& run);
// Whether the deletion of `path` at the next restart is already pending: a "NUL=" line of
// "wininit.ini" on the 9x family, a "PendingFileRenameOperations" pair on the NT family.
bool deletionPending(const char* path);
// True when a "wininit.ini" path is a candidate file's short path or the candidate itself,
// whole, letter case ignored.
bool namesInstalledFile(const SetupContext& context, const char* text);

extern const char kSessionManagerKey[];      // HKLM ...\Control\Session Manager
extern const char kFileRenameOperationsKey[];  // ... \FileRenameOperations
