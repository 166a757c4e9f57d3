#include <windows.h>

#include "app/process_entry.h"
#include "app/uninstaller.h"

int programMain() { return runUninstaller(commandLineTail(GetCommandLineA())); }
