/*
 * Uninstaller entry: runs the uninstaller on the command line's tail and returns its code.
 */
#include <windows.h>

#include "core/process_entry.h"
#include "core/uninstaller.h"

int programMain() { return runUninstaller(commandLineTail(GetCommandLineA())); }
