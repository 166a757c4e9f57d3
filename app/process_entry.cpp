#include "app/process_entry.h"

#include <windows.h>

#include "app/command_line.h"
#include "app/system_imports.h"
#include "payload/file_check.h"
#include "product_info.h"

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

namespace {

typedef DWORD(WINAPI* ModuleNameCall)(HMODULE, LPWSTR, DWORD);
typedef HANDLE(WINAPI* OpenFileCall)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                     HANDLE);

// The program's own file, opened for reading. By its UTF-16 name, so that a folder outside
// the ANSI code page (a user's Downloads under a Cyrillic or Chinese name) is found: its
// ANSI name would hold "?" for those characters. The 9x family has only the ANSI calls.
HANDLE openOwnFile() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    ModuleNameCall moduleName =
        reinterpret_cast<ModuleNameCall>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetModuleFileNameW")));
    OpenFileCall openFile =
        reinterpret_cast<OpenFileCall>(reinterpret_cast<void*>(GetProcAddress(kernel, "CreateFileW")));
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (moduleName && openFile) {
        static wchar_t wide[32768];  // the longest path the system names; not on the stack
        DWORD length = moduleName(nullptr, wide, sizeof wide / sizeof wide[0]);
        if (length != 0 && length < sizeof wide / sizeof wide[0])
            return openFile(wide, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
        if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return INVALID_HANDLE_VALUE;
    }
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return INVALID_HANDLE_VALUE;
    return CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// The file as it lies on disk, mapped and checked whole: a damaged download is refused
// before the catalogue expands its packed texts or a dialog template is read.
bool ownFileIntact() {
    HANDLE file = openOwnFile();
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    HANDLE mapping = size != INVALID_FILE_SIZE && high == 0 && size > 0
                         ? CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr)
                         : nullptr;
    const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    bool intact = view && fileIntact(static_cast<const unsigned char*>(view), size);
    if (view) UnmapViewOfFile(view);
    if (mapping) CloseHandle(mapping);
    CloseHandle(file);
    return intact;
}

// /SILENT or /VERYSILENT anywhere on the line, in any case: a run that no one watches gets
// no window, even to say that the file is damaged. The line is scanned, not parsed: the
// parser and its texts are part of what may be damaged.
bool asksForNoWindow(const char* line) {
    static const char* const kSwitches[] = {"/SILENT", "/VERYSILENT"};
    const int kScanLimit = 32768;  // the longest command line the system passes
    for (int at = 0; at < kScanLimit && line[at]; ++at) {
        for (const char* name : kSwitches) {
            int i = 0;
            for (; name[i]; ++i) {
                char c = line[at + i];
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                if (c != name[i]) break;
            }
            if (!name[i]) return true;
        }
    }
    return false;
}

// The one message of a damaged file, built in: the catalogue's texts come from the file.
void sayDamaged(DWORD loadFlags) {
    typedef int(WINAPI * MessageBoxFunction)(HWND, LPCSTR, LPCSTR, UINT);
    HMODULE user32 = loadSystemLibrary("user32.dll", loadFlags);
    MessageBoxFunction box = user32 ? reinterpret_cast<MessageBoxFunction>(reinterpret_cast<void*>(
                                          GetProcAddress(user32, "MessageBoxA")))
                                    : nullptr;
    if (box)
        box(nullptr,
            "The setup file is damaged. Please download " MOSSEL_PRODUCT_NAME " setup again.",
            kProgramTitle, MB_OK | MB_ICONHAND);
}

}  // namespace

// Referenced by the linker's start-up glue; the programs import no data, so there is
// nothing to relocate.
extern "C" void _pei386_runtime_relocator() {}

extern "C" void __stdcall processEntry() {
    // Before anything can load a library: the search leaves the program's folder first.
    // Then the file is checked whole before anything in it is used, and the user-interface
    // libraries come from the system folder by their full path.
    DWORD loadFlags = restrictLibrarySearch();
    if (!ownFileIntact()) {
        if (!asksForNoWindow(GetCommandLineA())) sayDamaged(loadFlags);
        ExitProcess(kExitDamaged);
    }
    if (DWORD missing = bindSystemImports(loadFlags)) ExitProcess(missing);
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
