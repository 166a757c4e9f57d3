// What keeps an installation from replacing its files: the installed program running from
// the target folder, or a file there (or the uninstaller) held open by another program.
#pragma once
#include "support/paths.h"
#include "support/processes.h"

class SetupContext;

struct FilesInUse {
    char file[kPathCapacity];   // the first file that cannot be replaced; "" when none
    ProgramInstances program;   // the product's program running from the target folder
};

// Checks every selected product of `context` as installed into `installPath`; true
// when something is in use (then `found` says what).
bool findFilesInUse(const SetupContext& context, const char* installPath, FilesInUse* found);
