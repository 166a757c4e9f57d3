/*
 * Path helpers for the installer over ANSI buffers of kPathCapacity bytes: they make paths
 * absolute, join names, create folder trees, delete by wildcard, find the folders Windows names
 * and compare folders. Scanning goes through the paths_rules walkers with isLeadByte, so the trail
 * byte of a double-byte character is never taken for a backslash. Folder and program paths are
 * asked for through UTF-16 calls found in kernel32 at run time, then narrowed by ansiFormOfPath.
 * The ANSI call is used only where the UTF-16 one is absent or not implemented. sameFolder rests
 * on plainFolder, which rests on plainPath.
 */
#include "support/paths.h"

#include <windows.h>

#include "support/bytes.h"
#include "support/paths_rules.h"
#include "support/text.h"

bool isLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }

// Through the extended call, which the file size also needs: one import serves both.
unsigned long fileAttributes(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(path, GetFileExInfoStandard, &data) ? data.dwFileAttributes
                                                                     : INVALID_FILE_ATTRIBUTES;
}

bool plainPath(const char* path, char* plain, size_t capacity) {
    if (!capacity) return false;
    // GetFullPathNameA returns the size it would need when the buffer is too small, so n at or
    // above capacity is refused rather than cut. An empty path never reaches the call.
    DWORD n = path[0] ? GetFullPathNameA(path, static_cast<DWORD>(capacity), plain, nullptr) : 0;
    if (n == 0 || n >= capacity) {
        plain[0] = '\0';
        return false;
    }
    // "C:\a\" and "C:\a" are one folder; only a root needs its backslash.
    while (n > 3 && endsWithSeparator(plain, isLeadByte)) plain[--n] = '\0';
    return true;
}

bool appendPathComponent(char* path, size_t capacity, const char* name) {
    size_t used = boundedLength(path, capacity);
    // A length that reaches capacity leaves no room even for a terminator, so nothing is appended.
    if (used == capacity) return false;
    // An empty path also gets the backslash, so joining "" and "x" gives "\x".
    bool needSlash = used == 0 || !endsWithSeparator(path, isLeadByte);
    size_t nameLength = lstrlenA(name);
    // Worked example: capacity 10, "C:\a" (4) and "bc" (2) need 4+1+2+1 = 8 bytes, which fits and
    // gives "C:\a\bc".
    if (used + (needSlash ? 1 : 0) + nameLength + 1 > capacity) return false;
    if (needSlash) path[used++] = '\\';
    copyBytes(path + used, name, nameLength + 1);
    return true;
}

static char* findSeparatorIn(char* text) {
    return const_cast<char*>(findSeparator(text, isLeadByte));
}

bool createDirectoryTree(const char* path) {
    char work[kPathCapacity];
    if (!copyText(work, sizeof work, path)) return false;
    size_t length = lstrlenA(work);
    // A closing backslash is added so that the loop below meets a separator after the last level
    // and creates that level too. "+ 2" counts the backslash and the terminator.
    if (length == 0 || !endsWithSeparator(work, isLeadByte)) {
        if (length + 2 > sizeof work) return false;
        work[length++] = '\\';
        work[length] = '\0';
    }

    char* level;
    // For a share, level starts at the share name, so the first prefix tried is "\\server\share".
    if (work[0] == '\\' && work[1] == '\\') {
        char* serverEnd = findSeparatorIn(work + 2);
        if (!serverEnd) return false;
        level = serverEnd + 1;
    } else if (IsCharAlphaA(work[0]) && work[1] == ':' && work[2] == '\\') {
        // For a drive path, level starts after "X:\", so the root itself is never created.
        level = work + 3;
    } else {
        return false;
    }

    // Each pass cuts the path at the next backslash, creates that prefix, then restores the
    // backslash. A level that already exists counts as done. For example, "C:\a\b\" creates
    // "C:\a", then "C:\a\b", then returns true when no separator is left.
    for (;;) {
        char* slash = findSeparatorIn(level);
        if (!slash) return true;
        *slash = '\0';
        if (!CreateDirectoryA(work, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        *slash = '\\';
        level = slash + 1;
    }
}

bool getSetupTempDirectory(char* buffer, size_t capacity) {
    // temporaryFolder's answer ends in "\", so appendPathComponent adds no second one.
    return temporaryFolder(buffer, capacity) &&
           appendPathComponent(buffer, capacity, "dodazuvoze");
}

void deleteMatchingFiles(const char* directory, const char* pattern) {
    char search[kPathCapacity];
    if (!copyText(search, sizeof search, directory) ||
        !appendPathComponent(search, sizeof search, pattern))
        return;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(search, &found);
    // No match, or no such folder, leaves nothing to delete.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // The search also matches the 8.3 alias ("notes.qkaz" may be NOTES~1.QKA): only the
        // long name counts.
        if (!wildcardMatches(found.cFileName, pattern)) continue;
        // cFileName is the name alone, so each path is rebuilt from the directory. A path that
        // does not fit is skipped, and the search goes on past a file that cannot be deleted.
        char file[kPathCapacity];
        if (copyText(file, sizeof file, directory) &&
            appendPathComponent(file, sizeof file, found.cFileName))
            DeleteFileA(file);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

namespace {

// The size of every UTF-16 buffer here. An answer that does not fit is taken as a failure.
enum { kWidePathCapacity = 1024 };

template <typename Call>
Call kernelCall(const char* name) {
    // Null when kernel32 lacks the export, and callers then take the ANSI call.
    return reinterpret_cast<Call>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

// Only an exact conversion counts: a "?" or a best-fit look-alike names another file.
bool narrowedExactly(const wchar_t* wide, char* buffer, size_t capacity) {
    BOOL lossy = FALSE;
    // With -1 the terminator is converted too. n is 0 when the buffer is too small, and lossy is
    // set when any character had no exact form.
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, buffer,
                                static_cast<int>(capacity), nullptr, &lossy);
    return n > 0 && !lossy;
}

// Each missing level of an absolute "X:\..." path, by its UTF-16 name.
void createWideDirectoryTree(wchar_t* path) {
    // Only "X:\..." paths are handled. Each prefix that ends before a separator is created, and
    // failures are passed over, so existing levels do no harm. For example, "C:\U\T\" creates
    // "C:\U" and then "C:\U\T".
    if (!path[0] || path[1] != L':' || (path[2] != L'\\' && path[2] != L'/')) return;
    for (wchar_t* p = path + 3; *p; ++p) {
        if (*p != L'\\' && *p != L'/') continue;
        const wchar_t kept = *p;
        *p = L'\0';
        CreateDirectoryW(path, nullptr);
        *p = kept;
    }
}

typedef UINT(WINAPI* FolderCall)(LPWSTR, UINT);

// A folder through its UTF-16 call, or where that is missing or not implemented (the 9x
// family), through the ANSI one.
bool namedFolder(const char* wideName, UINT(WINAPI* ansiCall)(LPSTR, UINT), char* buffer,
                 size_t capacity) {
    if (!capacity) return false;
    buffer[0] = '\0';
    FolderCall wideCall = kernelCall<FolderCall>(wideName);
    wchar_t wide[kWidePathCapacity];
    // n of 0, or at least the buffer size (the size needed), falls through to the checks below.
    UINT n = wideCall ? wideCall(wide, kWidePathCapacity) : 0;
    if (n != 0 && n < kWidePathCapacity) return ansiFormOfPath(wide, buffer, capacity);
    // A UTF-16 call that exists but failed for any other reason is a real failure, and the ANSI
    // call is not tried.
    if (wideCall && GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
    n = ansiCall(buffer, static_cast<UINT>(capacity));
    if (n == 0 || n >= capacity) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

}  // namespace

bool ansiFormOfPath(const wchar_t* wide, char* buffer, size_t capacity) {
    if (!capacity) return false;
    // The exact form is tried first. The short form is tried only when some character is outside
    // the code page, and it must narrow exactly as well.
    if (narrowedExactly(wide, buffer, capacity)) return true;
    typedef DWORD(WINAPI * ShortForm)(LPCWSTR, LPWSTR, DWORD);
    ShortForm shortForm = kernelCall<ShortForm>("GetShortPathNameW");
    wchar_t shortPath[kWidePathCapacity];
    DWORD n = shortForm ? shortForm(wide, shortPath, kWidePathCapacity) : 0;
    if (n != 0 && n < kWidePathCapacity && narrowedExactly(shortPath, buffer, capacity))
        return true;
    // A failed narrowing may leave partial text in the buffer, so it is emptied.
    buffer[0] = '\0';
    return false;
}

bool temporaryFolder(char* buffer, size_t capacity) {
    if (!capacity) return false;
    buffer[0] = '\0';
    typedef DWORD(WINAPI * TempCall)(DWORD, LPWSTR);
    TempCall wideCall = kernelCall<TempCall>("GetTempPathW");
    wchar_t wide[kWidePathCapacity];
    DWORD n = wideCall ? wideCall(kWidePathCapacity, wide) : 0;
    // A path that narrows exactly needs no short form, so its folder is not created here.
    if (n != 0 && n < kWidePathCapacity) {
        // The short form names only what exists, and a fresh profile may lack the folder.
        if (!narrowedExactly(wide, buffer, capacity)) createWideDirectoryTree(wide);
        return ansiFormOfPath(wide, buffer, capacity);
    }
    if (wideCall && GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
    n = GetTempPathA(static_cast<DWORD>(capacity), buffer);
    if (n == 0 || n >= capacity) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

bool windowsFolder(char* buffer, size_t capacity) {
    return namedFolder("GetWindowsDirectoryW", GetWindowsDirectoryA, buffer, capacity);
}

bool systemFolder(char* buffer, size_t capacity) {
    return namedFolder("GetSystemDirectoryW", GetSystemDirectoryA, buffer, capacity);
}

bool ownProgramPath(char* buffer, size_t capacity) {
    if (!capacity) return false;
    buffer[0] = '\0';
    typedef DWORD(WINAPI * ModuleNameCall)(HMODULE, LPWSTR, DWORD);
    ModuleNameCall wideCall = kernelCall<ModuleNameCall>("GetModuleFileNameW");
    wchar_t wide[kWidePathCapacity];
    DWORD n = wideCall ? wideCall(nullptr, wide, kWidePathCapacity) : 0;
    // GetModuleFileName returns the buffer size itself when the name was cut, and n <
    // kWidePathCapacity turns that away.
    if (n != 0 && n < kWidePathCapacity) return ansiFormOfPath(wide, buffer, capacity);
    if (wideCall && GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
    n = GetModuleFileNameA(nullptr, buffer, static_cast<DWORD>(capacity));
    if (n == 0 || n >= capacity) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

// A path call's answer is usable when it is neither a failure nor the size it would need.
static bool fitsIn(DWORD length, size_t capacity) { return length != 0 && length < capacity; }

bool plainFolder(const char* folder, char* buffer, size_t capacity) {
    char full[kPathCapacity];
    // A relative name would be taken from whatever folder the program was started in.
    if (!isAbsolutePath(folder) || !plainPath(folder, full, sizeof full)) return false;
    // Windows 95 and NT 4 have no long form: there the full form stands, and sameFolder
    // falls back on the short forms.
    typedef DWORD(WINAPI * PathForm)(LPCSTR, LPSTR, DWORD);
    PathForm longForm = reinterpret_cast<PathForm>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetLongPathNameA")));
    char longer[kPathCapacity];
    const char* form = full;
    // GetLongPathNameA fails for a path that does not exist, and then the full form stands.
    if (longForm && fitsIn(longForm(full, longer, sizeof longer), sizeof longer)) form = longer;
    if (!copyText(buffer, capacity, form)) return false;
    // Even a root loses its separator here: "C:\" gives "C:", so every folder ends without one.
    for (int length = lstrlenA(buffer); length > 0 && endsWithSeparator(buffer, isLeadByte);)
        buffer[--length] = '\0';
    return buffer[0] != '\0';
}

static bool equalNoCase(const char* a, const char* b) {
    size_t length = lstrlenA(a);
    // Lengths are compared first, so a prefix never counts as equal, and compareNoCase sees only
    // strings of one length.
    return length == static_cast<size_t>(lstrlenA(b)) && compareNoCase(a, b, length) == 0;
}

bool sameFolder(const char* a, const char* b) {
    char plainA[kPathCapacity], plainB[kPathCapacity];
    if (!plainFolder(a, plainA, sizeof plainA) || !plainFolder(b, plainB, sizeof plainB))
        return false;
    if (equalNoCase(plainA, plainB)) return true;
    char shortA[kPathCapacity], shortB[kPathCapacity];
    // GetShortPathNameA needs each folder to exist, so two missing folders compare only by their
    // plain forms.
    return fitsIn(GetShortPathNameA(plainA, shortA, sizeof shortA), sizeof shortA) &&
           fitsIn(GetShortPathNameA(plainB, shortB, sizeof shortB), sizeof shortB) &&
           equalNoCase(shortA, shortB);
}
