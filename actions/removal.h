// Removal: every selected product's registry entries and files taken off the system; the
// items the product family shares only when no family product is left.
#pragma once
#include <windows.h>

class Journal;
class SetupContext;

// Registry side, run first: legacy machine key, product settings, uninstall entry, Find-menu
// subkey, the shared block when no family product remains, the file type; then the taskbar
// is told once.
void removeRegistryEntries(SetupContext& context);
// File side: installed files, the install directory and its emptied parents, the shared
// files when no family product remains. The uninstaller is always, the shell extension when
// it cannot be deleted, left for deletion at the next restart.
void removeInstalledFiles(SetupContext& context);
// Product `index`'s files in `folder`, as the removal deletes them from an install folder:
// program, help file, help contents, help index, and the news cache or the web start file of
// those products. With a journal each is copied aside before it goes (put back on a
// rollback); one that cannot be copied aside, or deleted, stays.
void deleteProductFiles(const SetupContext& context, unsigned index, const char* folder,
                        Journal* journal);
// Removes `folder`, then each parent that has become empty, until one cannot be removed (a
// drive's root never is). With a journal each is noted first, so that a rollback makes it
// again.
void removeFolderAndEmptyParents(const char* folder, Journal* journal);
// "wininit.ini" of the Windows directory, opened for reading and writing without sharing
// (`creation` as for CreateFileA); INVALID_HANDLE_VALUE when it cannot be.
HANDLE openWininit(DWORD creation);
// Deletes a file at the next restart: MoveFileExA on the NT family, a "NUL=" line of
// "wininit.ini" with its short path on the 9x family.
void scheduleDeletionAtRestart(const char* path);
// Turns the temporary "QK<hex>" keys of "wininit.ini" into "NUL", the key of a deletion.
void rewriteDeferredDeletionKeys();
