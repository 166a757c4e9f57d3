// Arithmetic behind the system queries, kept apart from the calls that feed it so it can
// be checked without a display or a disk. Pure: no system calls.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum : uint32_t { kFreeSpaceCapBytes = 0xFFFFFFFFu };

// Average character width from the extent of the 62 letters and digits, to the nearest
// pixel with halves going up.
int averageWidthFromExtent(int extent);
// Width in horizontal dialog units of a text `extent` pixels wide: four units per average
// character, to the nearest unit. As a push button: 14 more, at least 50. An average width
// of 0 (no measurement) counts as 1.
unsigned extentToDialogUnits(unsigned extent, unsigned averageWidth, bool button);
// Pixels of `dialogUnits` (never negative) horizontal dialog units.
int dialogUnitsToPixelsWith(int dialogUnits, int averageWidth);

// Free bytes from the platform's three figures, multiplied in floating point and capped at
// 4294967295.
double freeSpaceFromClusters(uint32_t freeClusters, uint32_t sectorsPerCluster,
                             uint32_t bytesPerSector);

enum FreeSpaceQuestion {
    AskCurrentDrive,  // no root: the system answers for the current drive
    AskRoot,          // root holds "X:\"
    NetworkPath,      // answered with the cap, without asking
};
// Which drive to ask about for a path: "X:..." longer than two characters asks for "X:\",
// "\\..." longer than two characters is a network path, anything else (also "X:") the
// current drive. `root` has room for 4 bytes.
FreeSpaceQuestion freeSpaceQuestionFor(const char* path, char root[4]);

enum SetupLockRoute {
    LockPlainName,         // the 9x family and NT 4: no namespaces at all
    LockGlobalName,        // "Global\": seen by setups in every session
    LockPrivateNamespace,  // a private namespace bounded by the Administrators group
};
// Where the one-setup lock lives. A global name can be made first by any local program,
// which would hold every installation off; a private namespace whose boundary is the
// Administrators group cannot be made by an unprivileged one. So: the private namespace
// where the system offers its calls (`namespaceCalls`: CreateBoundaryDescriptorW,
// AddSIDToBoundaryDescriptor, CreatePrivateNamespaceW and OpenPrivateNamespaceW, from
// Vista on), the global name elsewhere on the NT family from 5.0, the plain name before.
// A namespace that cannot be made or opened after all takes the global name
// (`namespaceFailed`).
SetupLockRoute setupLockRoute(bool nineXFamily, bool version5OrLater, bool namespaceCalls,
                              bool namespaceFailed);

// Whether a security identifier in its binary form (`size` bytes) is the local system
// account's, S-1-5-18: revision 1, one sub-authority, authority 5 (NT), sub-authority 18.
bool isLocalSystemSid(const unsigned char* sid, size_t size);
