// The install directory in the one form that is checked, installed into and registered,
// whether the options page or the command line gave it.
#pragma once
#include <stddef.h>

class SetupContext;

enum InstallPathVerdict {
    InstallPathUsable,
    InstallPathNotAccessible,  // relative, or no folder the system can name
    InstallPathTooLong,        // the plain form leaves no room for the installed names
    InstallPathDriveRoot,      // a drive's or a share's root, whose files are not ours alone
};

// Makes `typed` plain (support/paths.h: absolute, "." and ".." resolved, no closing
// backslash) into `plain`. The typed path must be absolute ("X:\...", "\\server\share\..."):
// a relative one would depend on the folder setup was started from. The device forms
// "\\?\X:\...", "\\.\X:\..." and "\\?\UNC\server\share\..." are taken as the plain path they
// name; any other device path (a volume, a pipe, a physical drive) is not accessible. A
// drive's root ("X:", "X:\") or a share's ("\\server\share") is refused: removal would clear
// other programs' files from it. Only InstallPathUsable leaves a path in `plain`; whether the folder can be
// created and written to is the caller's test. The length limit is the one of `context`'s
// file names (model/context.h; the compiled-in table's when null).
InstallPathVerdict plainInstallPath(const SetupContext* context, const char* typed, char* plain,
                                    size_t capacity);
// The message that refuses a path of that verdict.
void installPathMessage(const SetupContext* context, InstallPathVerdict verdict, char* message,
                        size_t capacity);
// Whether the folder `path` (plain, as above) can be created and written to; leaves the disk
// as it was. The write test uses a fresh unique name. Refuses a folder longer than
// MAX_PATH - 14 characters (with its closing backslash), the most a temporary file name allows.
bool installPathAccessible(const char* path);
// The free bytes on the drive of the install path `path`; "D:" is that drive's root, which
// the system would read as the current folder of the drive.
double installPathFreeSpace(const char* path);
