// The copy step: every selected product's payload expanded into its destination files.
#pragma once

class InstallRun;
class SetupContext;

// Expands the files of every selected product into the run's folder: the shared shell
// extension (left alone when it can already be opened), program, help file, help contents
// and uninstaller; five steps per product, each announced on the run's progress before it is
// written. False at the first failure, with the reason recorded in the run. With the run's
// journal, every file is recorded before it is written (a file that is there but cannot be
// copied aside is not overwritten: that is the failure), and so is every directory level
// the step creates.
bool copyProductFiles(const SetupContext& context, InstallRun& run);

// Writes the uninstaller of the first product to `path` and lets it reach the disk: the
// program that a journal's RunOnce value starts to recover a stopped run. False when it
// cannot (nothing is left at `path` then, or a part that the journal's end deletes).
bool writeRecoveryProgram(const char* path);
