#include "app/wide_command_line.h"

#include <windows.h>

#include "app/uninstaller.h"
#include "support/bytes.h"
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

const wchar_t* wideFileName(bool haveWide, const char* ansiValue, const char* utf8Value,
                            wchar_t* wide) {
    if (!haveWide || !ansiValue[0]) return nullptr;
    return wideValue(utf8Value, wide, kPathCapacity) ? wide : L"";
}

namespace {

typedef int(WINAPI* WideMessageBoxCall)(HWND, LPCWSTR, LPCWSTR, UINT);

// `text` in UTF-16 with the first `ansiName` in it replaced by `wideName`, into `out` (of
// `capacity` units); false when the name is not in it or the whole does not fit.
bool spliceWideName(const char* text, const char* ansiName, const wchar_t* wideName, wchar_t* out,
                    int capacity) {
    enum { kUnits = 1024 };
    wchar_t wideText[kUnits], name[kPathCapacity];
    int textUnits = MultiByteToWideChar(CP_ACP, 0, text, -1, wideText, kUnits) - 1;
    int nameUnits = MultiByteToWideChar(CP_ACP, 0, ansiName, -1, name, kPathCapacity) - 1;
    int given = lstrlenW(wideName);
    if (textUnits < 0 || nameUnits <= 0) return false;
    for (int at = 0; at + nameUnits <= textUnits; ++at) {
        if (compareBytes(wideText + at, name, sizeof(wchar_t) * static_cast<size_t>(nameUnits)) != 0)
            continue;
        int rest = textUnits - at - nameUnits;
        if (at + given + rest >= capacity) return false;
        copyBytes(out, wideText, sizeof(wchar_t) * static_cast<size_t>(at));
        copyBytes(out + at, wideName, sizeof(wchar_t) * static_cast<size_t>(given));
        copyBytes(out + at + given, wideText + at + nameUnits,
                  sizeof(wchar_t) * static_cast<size_t>(rest));
        out[at + given + rest] = L'\0';
        return true;
    }
    return false;
}

}  // namespace

int messageBoxNaming(HWND owner, const char* text, const char* ansiName,
                     const wchar_t* wideName, const char* title, UINT type) {
    // Looked up when needed: the 9x family has the call only as a stub.
    HMODULE user = wideName && wideName[0] ? GetModuleHandleA("user32.dll") : nullptr;
    WideMessageBoxCall wideBox =
        user ? reinterpret_cast<WideMessageBoxCall>(
                   reinterpret_cast<void*>(GetProcAddress(user, "MessageBoxW")))
             : nullptr;
    wchar_t wideText[1024], wideTitle[260];
    if (wideBox && spliceWideName(text, ansiName, wideName, wideText, 1024) &&
        MultiByteToWideChar(CP_ACP, 0, title, -1, wideTitle, 260) > 0)
        return wideBox(owner, wideText, wideTitle, type);
    return MessageBoxA(owner, text, title, type);
}
