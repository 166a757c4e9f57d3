// The exit codes of setup.exe and the uninstaller, below the application so that the
// installation can say which code its result ends a run with.
#pragma once

// Process exit codes of setup.exe and the uninstaller, X(name, value), each with what it
// means. The one list: the deployment manifest in packaging/ is checked against it.
#define MOSSEL_EXIT_CODES(X)                                                                  \
    X(kExitSuccess, 0)                                                                       \
    X(kExitFailed, 1)         /* the installation failed and was rolled back */              \
    X(kExitCancelled, 2)      /* the user cancelled */                                       \
    X(kExitNoSpace, 3)        /* too little free space; nothing was installed */             \
    X(kExitBadCommandLine, 4)                                                                \
    X(kExitDamaged, 5)        /* the setup file is damaged; nothing was installed */         \
    X(kExitNotRestored, 6)    /* failed, and not everything could be put back (the log) */   \
    X(kExitInUse, 7)          /* the program is running; nothing was changed */              \
    X(kExitAnotherSetup, 8)   /* another setup or removal is running; nothing was changed */ \
    X(kExitDowngrade, 9)      /* a newer version is installed; nothing was changed */        \
    X(kExitFileInUse, 10)     /* another program holds a file to replace; nothing changed */ \
    X(kExitNotInstalledHere, 11) /* removal: not there, not registered, or not absolute */    \
    X(kExitNewerJournal, 12)  /* a newer setup's interrupted run is left to it; no change */  \
    X(kExitMissingLibrary, 126)  /* ERROR_MOD_NOT_FOUND, before any window */                \
    X(kExitMissingFunction, 127) /* ERROR_PROC_NOT_FOUND, before any window */
#define MOSSEL_EXIT_CODE_VALUE(name, value) name = value,
enum ExitCode { MOSSEL_EXIT_CODES(MOSSEL_EXIT_CODE_VALUE) };
#undef MOSSEL_EXIT_CODE_VALUE
// A system library or function the programs need is missing: the entry exits with the
// system's own code before any window (126 ERROR_MOD_NOT_FOUND, 127 ERROR_PROC_NOT_FOUND).
