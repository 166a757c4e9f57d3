// Start-up of the installer's programs against planted libraries: a file named like a
// system library that lies beside setup.exe (in a downloads folder, say) must never be
// loaded into the elevated process.
#pragma once
#include <windows.h>

// Restricts the search for libraries loaded from now on to the system folder, where the
// system offers that (SetDefaultDllDirectories; else SetDllDirectoryA("") takes at least
// the current directory out). The 9x family has neither and keeps its search order.
// Returns the flags for loading a system library by its full path: 0 where the search is
// the system folder's alone, else LOAD_WITH_ALTERED_SEARCH_PATH, so that the libraries
// that library imports are looked for in the system folder before the program's.
DWORD restrictLibrarySearch();

// Loads a library of the system folder by its full path, with the flags above; null when
// it is missing.
HMODULE loadSystemLibrary(const char* name, DWORD loadFlags);

// Loads the user-interface libraries that the first window needs (user32, gdi32) by their
// full path in the system folder and fills in the program's entries for their functions
// (and loads msimg32 from there, which system libraries ask for later by name; where the
// flags say that the program's folder stays in the search, also the other libraries they
// load later by name). They are not imported at load time: the loader would look for the
// libraries they import in turn in the program's own folder first.
// The common controls, the shell and COM wait (loading them costs time before the first
// window): their entries point at stubs that bind them, the same way, when one of their
// functions is first called, unless bindDeferredSystemImports() came first.
// Returns 0, or ERROR_MOD_NOT_FOUND / ERROR_PROC_NOT_FOUND when a library or one of its
// functions is missing; the program then ends with that code before any window.
DWORD bindSystemImports(DWORD loadFlags);

// Loads the libraries bindSystemImports() left for later and fills in their entries, once;
// called after the first window shows, before anything is changed. A missing library or
// function ends the program with ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND.
void bindDeferredSystemImports();
