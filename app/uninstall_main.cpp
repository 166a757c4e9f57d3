#include <windows.h>

#include "app/process_entry.h"
#include "app/uninstaller.h"
#include "product_info.h"

const char kProgramTitle[] = MOSSEL_PRODUCT_NAME " Uninstall";

int programMain() { return runUninstaller(commandLineTail(GetCommandLineA())); }
