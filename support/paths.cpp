#include "support/paths.h"

#include <windows.h>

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
    if (used == capacity) return false;
    bool needSlash = used == 0 || !endsWithSeparator(path, isLeadByte);
    size_t nameLength = lstrlenA(name);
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
    if (length == 0 || !endsWithSeparator(work, isLeadByte)) {
        if (length + 2 > sizeof work) return false;
        work[length++] = '\\';
        work[length] = '\0';
    }

    char* level;
    if (work[0] == '\\' && work[1] == '\\') {
        char* serverEnd = findSeparatorIn(work + 2);
        if (!serverEnd) return false;
        level = serverEnd + 1;
    } else if (IsCharAlphaA(work[0]) && work[1] == ':' && work[2] == '\\') {
        level = work + 3;
    } else {
        return false;
    }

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
    DWORD n = GetTempPathA(static_cast<DWORD>(capacity), buffer);
    if (n == 0 || n >= capacity) return false;
    return appendPathComponent(buffer, capacity, "dodazuvoze");
}

void deleteMatchingFiles(const char* directory, const char* pattern) {
    char search[kPathCapacity];
    if (!copyText(search, sizeof search, directory) ||
        !appendPathComponent(search, sizeof search, pattern))
        return;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(search, &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // The search also matches the 8.3 alias ("notes.qkaz" may be NOTES~1.QKA): only the
        // long name counts.
        if (!wildcardMatches(found.cFileName, pattern)) continue;
        char file[kPathCapacity];
        if (copyText(file, sizeof file, directory) &&
            appendPathComponent(file, sizeof file, found.cFileName))
            DeleteFileA(file);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}
