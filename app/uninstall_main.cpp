#include <windows.h>

#include "app/process_entry.h"
#include "app/system_imports.h"
#include "app/uninstaller.h"
#include "product_info.h"

const char kProgramTitle[] = MOSSEL_PRODUCT_NAME " Uninstall";

int programMain() {
    // The removal has no window to hurry to: every library is bound before anything is done.
    bindDeferredSystemImports();
    return runUninstaller(commandLineTail(GetCommandLineA()));
}
