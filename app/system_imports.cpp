#include "app/system_imports.h"

#include "support/paths.h"

// Only kernel32, advapi32 and msvcrt are imported at load time: known libraries, loaded from
// the system folder whatever lies beside the program, that import no library which is not.
// user32 and the others are known too, but import libraries that are not (Wine's user32
// imports version.dll), and at load time those are looked for beside the program first.
// So every other system function the programs call is listed here. Its import entry (the
// "__imp_" pointer that calls through dllimport declarations use) is defined below as a
// plain variable, which the linker takes instead of the import library's, and
// bindSystemImports() fills it in before any of it is called (the libraries not needed for
// the first window, with the address of a stub that binds them when first called). A call to
// a function missing
// here brings its library back into the import table, which tests/app/pe_check.sh refuses.
// The definitions are top-level assembly, which link-time optimisation would not see: this
// file, like the programs' other own sources, is compiled without -flto.

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

// F(name, decoration): the decoration is "@" and the bytes of arguments of a stdcall
// function, "" for a cdecl one.
#define USER32_FUNCTIONS(F) \
    F(BeginPaint, "@8") F(CharLowerBuffA, "@8") F(CharUpperA, "@4") F(CharUpperBuffA, "@8") \
    F(CreateDialogParamA, "@20") F(CreateWindowExA, "@48") F(DefWindowProcA, "@16") \
    F(DestroyWindow, "@4") F(DrawEdge, "@16") F(EnableWindow, "@8") F(EndPaint, "@8") \
    F(EnumWindows, "@8") F(FillRect, "@12") F(FindWindowExA, "@16") F(GetClientRect, "@8") \
    F(GetDesktopWindow, "@0") F(GetDialogBaseUnits, "@0") F(GetDlgItem, "@8") \
    F(GetDlgItemInt, "@16") F(GetDlgItemTextA, "@16") F(GetNextDlgTabItem, "@12") \
    F(GetParent, "@4") \
    F(GetWindow, "@8") F(GetWindowLongA, "@8") F(GetWindowRect, "@8") F(GetWindowTextA, "@12") \
    F(GetWindowTextLengthA, "@4") F(GetWindowThreadProcessId, "@8") \
    F(InvalidateRect, "@12") F(IsCharAlphaA, "@4") F(IsWindowUnicode, "@4") \
    F(IsWindowVisible, "@4") \
    F(LoadCursorA, "@8") F(LoadIconA, "@8") \
    F(MapDialogRect, "@8") F(MessageBoxA, "@16") F(PostMessageA, "@16") \
    F(RegisterClassA, "@4") F(ScreenToClient, "@8") F(SendDlgItemMessageA, "@20") \
    F(SendMessageA, "@16") F(SendMessageTimeoutA, "@28") F(SetDlgItemInt, "@16") \
    F(SetDlgItemTextA, "@12") F(SetFocus, "@4") \
    F(SetRect, "@20") F(SetWindowLongA, "@12") F(SetWindowPos, "@28") F(SetWindowTextA, "@8") \
    F(ShowWindow, "@8") F(SystemParametersInfoA, "@16") F(UpdateWindow, "@4") F(wsprintfA, "")

#define GDI32_FUNCTIONS(F) \
    F(BitBlt, "@36") F(CreateCompatibleDC, "@4") F(CreateDIBSection, "@24") \
    F(CreatePalette, "@4") F(CreateRectRgn, "@16") F(CreateSolidBrush, "@4") \
    F(DeleteDC, "@4") F(DeleteObject, "@4") F(ExtTextOutA, "@32") F(GetBkColor, "@4") \
    F(GetDeviceCaps, "@8") F(GetDIBColorTable, "@16") \
    F(GetObjectA, "@12") F(GetStockObject, "@4") F(GetTextExtentPoint32A, "@16") \
    F(RealizePalette, "@4") F(SelectClipRgn, "@8") F(SelectObject, "@8") \
    F(SelectPalette, "@12") F(SetBkColor, "@8") F(SetBrushOrgEx, "@16") \
    F(SetDIBitsToDevice, "@48") \
    F(SetStretchBltMode, "@8") F(StretchBlt, "@44") F(StretchDIBits, "@52")

#define COMCTL32_FUNCTIONS(F) \
    F(DPA_CreateEx, "@8") F(DPA_Destroy, "@4") F(DPA_GetPtr, "@8") F(DPA_Grow, "@8") \
    F(DPA_InsertPtr, "@12") F(DPA_Sort, "@12") F(InitCommonControls, "@0") \
    F(PropertySheetA, "@4")

#define SHELL32_FUNCTIONS(F) \
    F(SHBrowseForFolderA, "@4") F(SHChangeNotify, "@16") F(SHGetPathFromIDListA, "@8") \
    F(SHGetSpecialFolderLocation, "@12") F(StrChrA, "@8") F(StrCmpNA, "@12") \
    F(StrStrA, "@8")

#define OLE32_FUNCTIONS(F) \
    F(CoCreateInstance, "@20") F(CoInitialize, "@4") F(CoTaskMemFree, "@4") \
    F(CoUninitialize, "@0")

// The import entries, one pointer each, in the order of the names below; zero until bound,
// so they take no room in the file. Each function also
// gets the stub that a call without dllimport would take, as an import library has: the
// link-time optimiser reports such references, and the import library's stub would bring its
// own entry (and the library) along. Stubs no call uses are dropped with their section.
#define IMPORT_SLOT(name, decoration) \
    "\t.globl __imp__" #name decoration "\n__imp__" #name decoration ":\t.space 4\n"
#define IMPORT_STUB(name, decoration)                                                   \
    "\t.section .text$mossel_" #name ",\"x\"\n\t.globl _" #name decoration "\n_" #name \
    decoration ":\tjmp *__imp__" #name decoration "\n"
#define ALL_FUNCTIONS(F)                                                                 \
    USER32_FUNCTIONS(F) GDI32_FUNCTIONS(F) COMCTL32_FUNCTIONS(F) SHELL32_FUNCTIONS(F) \
        OLE32_FUNCTIONS(F)
#define DEFERRED_FUNCTIONS(F) COMCTL32_FUNCTIONS(F) SHELL32_FUNCTIONS(F) OLE32_FUNCTIONS(F)
// Until the deferred libraries are bound, each of their entries points at a call of its own
// into the binder: five bytes each, so that the return address the call leaves says which
// function was wanted. The binder keeps the registers a call may carry arguments in, binds
// them all, and returns into the function itself, its caller's return address and arguments
// untouched on the stack.
#define DEFERRED_STUB(name, decoration) "\tcall mosselBindOnFirstCall\n"
asm(".bss\n\t.balign 4\n\t.globl _mosselSystemImports\n_mosselSystemImports:\n"
    ALL_FUNCTIONS(IMPORT_SLOT) ALL_FUNCTIONS(IMPORT_STUB)
    "\t.section .text$mossel_deferred,\"x\"\n"
    "_mosselDeferredStubs:\n" DEFERRED_FUNCTIONS(DEFERRED_STUB)
    "mosselBindOnFirstCall:\n"
    "\tpush %eax\n\tpush %ecx\n\tpush %edx\n"
    "\tpush 12(%esp)\n"  // the return address into the stubs
    "\tcall _mosselBindDeferred@4\n"
    "\tmov %eax, 12(%esp)\n"  // the function, in its place
    "\tpop %edx\n\tpop %ecx\n\tpop %eax\n"
    "\tret\n"
    "\t.text\n");
extern "C" void* mosselSystemImports[];
extern "C" const unsigned char mosselDeferredStubs[] asm("_mosselDeferredStubs");

namespace {

// Each library: its file name, its functions' names, an empty name; an empty file name ends.
// A library listed without functions is only loaded, where the system has it: the themes
// library loads msimg32 later by its bare name through a delayed import, a search that
// leaves the program's folder in where SetDefaultDllDirectories is missing (and under Wine);
// already loaded from the system folder, it is found in memory instead.
#define IMPORT_NAME(name, decoration) #name "\0"
// The libraries the first window needs, then (after an empty name) those it does not.
const char kImportNames[] =
    "user32.dll\0" USER32_FUNCTIONS(IMPORT_NAME) "\0"
    "gdi32.dll\0" GDI32_FUNCTIONS(IMPORT_NAME) "\0"
    "msimg32.dll\0\0\0"
    "comctl32.dll\0" COMCTL32_FUNCTIONS(IMPORT_NAME) "\0"
    "shell32.dll\0" SHELL32_FUNCTIONS(IMPORT_NAME) "\0"
    "ole32.dll\0" OLE32_FUNCTIONS(IMPORT_NAME) "\0";
#define COUNT_ONE(name, decoration) +1
const int kEarlyCount = 0 USER32_FUNCTIONS(COUNT_ONE) GDI32_FUNCTIONS(COUNT_ONE);
const int kDeferredCount = 0 DEFERRED_FUNCTIONS(COUNT_ONE);
const int kStubSize = 5;  // call rel32

DWORD boundFlags = 0;
bool deferredBound = false;

// Binds the libraries listed from `names` up to an empty file name into the entries from
// `slot` on; 0, or the error code of a missing library or function.
DWORD bindLibraries(const char* names, void** slot, DWORD loadFlags) {
    for (const char* name = names; *name;) {
        HMODULE library = loadSystemLibrary(name, loadFlags);
        name += lstrlenA(name) + 1;
        if (!library && *name) return ERROR_MOD_NOT_FOUND;
        for (; *name; name += lstrlenA(name) + 1) {
            *slot = reinterpret_cast<void*>(GetProcAddress(library, name));
            if (!*slot++) return ERROR_PROC_NOT_FOUND;
        }
        ++name;  // the empty name that ends the library
    }
    return 0;
}

const char* deferredNames() {
    const char* name = kImportNames;
    while (*name) {  // each early library: its name, its functions, an empty name
        while (*name) name += lstrlenA(name) + 1;
        ++name;
    }
    return name + 1;
}

// Where the program's folder stays in the search (SetDefaultDllDirectories missing), the
// libraries that the system's own ones load later by bare name are loaded first, from the
// system folder, before the libraries that load them: a later load by name then finds them
// in memory. The user-interface library loads the input method library as it starts, and
// it or the common controls load the themes library with the first window.
const char kLoadedByNameLater[] = "imm32.dll\0uxtheme.dll\0";

template <typename Function>
Function kernelFunction(const char* name) {
    FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), name);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

}  // namespace

DWORD restrictLibrarySearch() {
    // Built without it, the test programs take the path of the systems that lack it.
#ifndef MOSSEL_WITHOUT_DEFAULT_DLL_DIRECTORIES
    typedef BOOL(WINAPI * SetDefaultDirectories)(DWORD);
    SetDefaultDirectories setDefault =
        kernelFunction<SetDefaultDirectories>("SetDefaultDllDirectories");
    if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return 0;
#endif
    typedef BOOL(WINAPI * SetDirectory)(LPCSTR);
    SetDirectory setDirectory = kernelFunction<SetDirectory>("SetDllDirectoryA");
    if (setDirectory) setDirectory("");
    // The search still starts in the program's folder; a library loaded by its full path
    // then has its own imports looked for in its folder first instead.
    return LOAD_WITH_ALTERED_SEARCH_PATH;
}

HMODULE loadSystemLibrary(const char* name, DWORD loadFlags) {
    char path[MAX_PATH];
    if (!systemFolder(path, sizeof path)) return nullptr;
    UINT length = static_cast<UINT>(lstrlenA(path));
    path[length++] = '\\';
    int size = lstrlenA(name) + 1;
    if (length + size > sizeof path) return nullptr;
    lstrcpynA(path + length, name, size);
    return LoadLibraryExA(path, nullptr, loadFlags);
}

DWORD bindSystemImports(DWORD loadFlags) {
    if (loadFlags != 0)
        for (const char* name = kLoadedByNameLater; *name; name += lstrlenA(name) + 1)
            loadSystemLibrary(name, loadFlags);  // where the system has it
    boundFlags = loadFlags;
    for (int i = 0; i < kDeferredCount; ++i)
        mosselSystemImports[kEarlyCount + i] =
            const_cast<unsigned char*>(mosselDeferredStubs + i * kStubSize);
    return bindLibraries(kImportNames, mosselSystemImports, loadFlags);
}

void bindDeferredSystemImports() {
    if (deferredBound) return;
    if (DWORD missing = bindLibraries(deferredNames(), mosselSystemImports + kEarlyCount, boundFlags))
        ExitProcess(missing);
    deferredBound = true;
}

// The binder the stubs call, with the address after the stub that was called; the function
// that stub stands for.
extern "C" void* __stdcall mosselBindDeferred(const unsigned char* afterStub) {
    bindDeferredSystemImports();
    return mosselSystemImports[kEarlyCount + (afterStub - mosselDeferredStubs) / kStubSize - 1];
}
