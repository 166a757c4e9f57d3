#include "app/wide_command_line.h"

#include <windows.h>

#include "app/uninstaller.h"
#include "support/owners.h"
#include "support/text.h"

bool parseWideCommandLine(bool allowRest, CommandLine* line) {
    // Where the system keeps the ANSI line alone (the 9x family), its UTF-16 form holds the
    // same characters and is exact in the code page: nothing to gain.
    const wchar_t* wide = GetCommandLineW();
    int units = wide ? lstrlenW(wide) : 0;
    if (units <= 0) return false;
    BOOL lost = FALSE;
    int ansi = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, units, nullptr, 0, nullptr,
                                   &lost);
    if (ansi > 0 && !lost) return false;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
    HeapBlock<char> utf8(bytes > 0 ? static_cast<char*>(heapAlloc(static_cast<size_t>(bytes) + 1)) : nullptr);
    if (!utf8.get() ||
        WideCharToMultiByte(CP_UTF8, 0, wide, units, utf8.get(), bytes, nullptr, nullptr) != bytes)
        return false;
    utf8.get()[bytes] = '\0';
    char bad[8];
    parseCommandLine(commandLineTail(utf8.get()), allowRest, line, bad, sizeof bad);
    return true;
}

bool wideValue(const char* utf8, wchar_t* wide, int capacity) {
    if (!utf8[0]) return false;
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide, capacity) > 0;
}

bool valueOutsideCodePage(const char* utf8, char* list, size_t capacity) {
    if (capacity) list[0] = '\0';
    wchar_t wide[kPathCapacity];
    int n = utf8[0] ? MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, kPathCapacity) : 0;
    return n > 0 && charactersOutsideCodePage(wide, n - 1, list, capacity) > 0;
}
