// Cancelling reboot-time deletions that would remove freshly installed shared files.
#pragma once

class Journal;
class SetupContext;

// Removes every pending deletion naming a selected product's uninstaller or the shell
// extension: "NUL=" lines of "wininit.ini" on the 9x family (blanked in place), the
// "FileRenameOperations" values and "PendingFileRenameOperations" pairs on the NT family.
// With a journal, each change is recorded first ("wininit.ini" is copied aside).
void cancelPendingDeletions(SetupContext& context, Journal* journal = nullptr);
// True when `text` names a candidate file: begins with its short path (useShortPaths) or
// contains its full path; letter case counts.
bool namesInstalledFile(SetupContext& context, const char* text, bool useShortPaths);

extern const char kSessionManagerKey[];      // HKLM ...\Control\Session Manager
extern const char kFileRenameOperationsKey[];  // ... \FileRenameOperations
