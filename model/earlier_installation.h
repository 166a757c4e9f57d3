// An earlier installation of the product, as the Uninstall entry that every version writes
// under the same key name tells it: where it went and which version it is.
#pragma once
#include "support/paths.h"

class SetupContext;

enum { kVersionTextCapacity = 64 };

struct EarlierInstallation {
    bool found;                          // the product's Uninstall entry exists
    char location[kPathCapacity];        // its InstallLocation; "" when missing or not text
    char version[kVersionTextCapacity];  // its DisplayVersion; "" when missing or not text
    bool desktopShortcut;  // it made the desktop shortcut: DesktopShortcut = 1 in the
                           // product's settings key (absent: no shortcut)
};

// Reads the context's first product's entry (HKLM ...\Uninstall\<product name>).
void findEarlierInstallation(const SetupContext& context, EarlierInstallation* out);
// The earlier installation's folder when a new installation can go there: an absolute path
// to an existing directory, short enough for the file names. False (and "" in `path`)
// otherwise.
bool earlierInstallFolder(const SetupContext& context, char* path, size_t capacity);
