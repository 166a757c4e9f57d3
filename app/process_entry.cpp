#include "app/process_entry.h"

#include <windows.h>

#include "app/system_imports.h"

// The C runtime's start-up code would take about a quarter of the installer's size budget,
// and nothing here needs it: the programs call Win32 directly. What they do rely on is kept:
// static constructors run first (the message catalogue), and the destructors that the
// compiler registers with atexit run after the main function, in reverse order.

extern "C" void __main();  // the compiler's static constructors; registers the destructors

namespace {
typedef void(__cdecl* ExitFunction)(void);
ExitFunction exitFunctions[32];
int exitCount = 0;
}  // namespace

extern "C" int __cdecl atexit(ExitFunction function) {
    if (exitCount == static_cast<int>(sizeof exitFunctions / sizeof exitFunctions[0])) return -1;
    exitFunctions[exitCount++] = function;
    return 0;
}

// Referenced by the linker's start-up glue; the programs import no data, so there is
// nothing to relocate.
extern "C" void _pei386_runtime_relocator() {}

extern "C" void __stdcall processEntry() {
    // Before anything can load a library: the search leaves the program's folder first,
    // then the user-interface libraries come from the system folder by their full path.
    restrictLibrarySearch();
    if (DWORD missing = bindSystemImports()) ExitProcess(missing);
    __main();
    int code = programMain();
    while (exitCount > 0) exitFunctions[--exitCount]();
    ExitProcess(static_cast<UINT>(code));
}
