#include "app/process_entry.h"

#include <windows.h>

#include "app/system_imports.h"

// The C runtime's start-up code would take about a quarter of the installer's size budget,
// and nothing here needs it: the programs call Win32 directly. What they do rely on is kept:
// static constructors run first (the message catalogue), and the destructors that the
// compiler registers with atexit run after the main function, in reverse order.

namespace {
typedef void(__cdecl* ExitFunction)(void);
ExitFunction exitFunctions[32];
int exitCount = 0;
}  // namespace

// The linker's lists of static constructors and destructors: a -1, the functions, a null.
extern "C" ExitFunction __CTOR_LIST__[], __DTOR_LIST__[];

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
    // Constructors run last-listed first, as the compiler's own start-up code runs them
    // (the runtime's version also keeps a written pointer, a section of its own in the file).
    int constructors = 0;
    while (__CTOR_LIST__[constructors + 1]) ++constructors;
    while (constructors > 0) __CTOR_LIST__[constructors--]();
    int code = programMain();
    while (exitCount > 0) exitFunctions[--exitCount]();
    for (ExitFunction* destructor = __DTOR_LIST__ + 1; *destructor; ++destructor) (*destructor)();
    ExitProcess(static_cast<UINT>(code));
}
