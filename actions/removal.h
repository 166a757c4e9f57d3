// Removal: every selected product's registry entries and files taken off the system; the
// items the product family shares only when no family product is left.
#pragma once
#include <windows.h>

class Journal;
class SetupContext;

// The removal runs in the order of the three calls below, each step of them finding what a
// stopped earlier removal left (keys and files already gone are fine), so that running the
// uninstaller again finishes it: the Uninstall entry, through which it finds the
// installation, goes last.
//
// Registry side, run first: legacy machine key, product settings, Find-menu subkey, the
// shared block when no family product remains, the file type; then the taskbar is told once.
void removeRegistryEntries(const SetupContext& context);
// File side: the installed files in `folder` (the installation's folder, or null for none),
// the folder and its emptied parents, the shared files when no family product remains. The
// uninstaller is always, the shell extension when it cannot be deleted, left for deletion at
// the next restart, scheduled once however often the removal runs.
void removeInstalledFiles(const SetupContext& context, const char* folder);
// Last: each selected product's Uninstall entry.
void removeUninstallEntries(const SetupContext& context);
// Between two steps of the removal. Does nothing in the shipped programs; the test build of
// the uninstaller (MOSSEL_STOP_POINTS) ends the process at the step MOSSEL_STOP_AT numbers.
void removalStep();
// Product `index`'s files in `folder`, as the removal deletes them from an install folder:
// program, help file, help contents, help index. With a journal each is copied aside before it goes (put back on a
// rollback); one that cannot be copied aside, or deleted, stays.
void deleteProductFiles(const SetupContext& context, unsigned index, const char* folder,
                        Journal* journal);
// Removes `folder`, then each parent that has become empty, until one cannot be removed (a
// drive's root never is). With a journal each is noted first, so that a rollback makes it
// again; without one (a removal), a folder already gone is passed over to its parent.
void removeFolderAndEmptyParents(const char* folder, Journal* journal);
