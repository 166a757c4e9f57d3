// Product versions as four numbers (major.minor.build.revision), read from the text an
// Uninstall entry's DisplayVersion holds. Pure: no system calls.
#pragma once
#include <stddef.h>

struct VersionNumber {
    unsigned part[4];
};

// Reads one to four decimal numbers joined by dots, each at most 65535 ("2" is 2.0.0.0);
// blanks around the text are allowed. False for anything else, an empty text included.
bool parseVersion(const char* text, size_t capacity, VersionNumber* out);
// Negative, zero or positive as `a` is older than, the same as or newer than `b`.
int compareVersions(const VersionNumber& a, const VersionNumber& b);

// What running this setup over an earlier installation means.
enum InstallKind {
    InstallFresh,      // no earlier installation
    InstallUpgrade,    // an older version, or one whose version cannot be read
    InstallRepair,     // the same version: every file is written again
    InstallDowngrade,  // a newer version: asked in the wizard, refused unattended
};
// `installed` is the earlier entry's DisplayVersion, or null when there is no entry.
InstallKind installKindOver(const char* installed, size_t capacity, const VersionNumber& ours);
