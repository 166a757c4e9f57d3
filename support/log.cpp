#include "support/log.h"

#include "support/bytes.h"
#include "support/log_rules.h"
#include "support/owners.h"
#include "support/paths.h"
#include "support/paths_rules.h"
#include "support/system.h"
#include "support/text.h"

bool logFileUsable(DWORD attributes, DWORD links) {
    const DWORD notAFile =
        FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
    return !(attributes & notAFile) && links == 1;
}

// Whether a folder on the way to the file is a reparse point: a junction or a folder link
// would take the log into another folder. From "X:\" on; in "\\server\share\..." the
// server alone is no folder and answers nothing.
static bool throughReparsePoint(char* path) {
    for (char* cut = const_cast<char*>(findSeparator(path + 3, isLeadByte)); cut;
         cut = const_cast<char*>(findSeparator(cut + 1, isLeadByte))) {
        *cut = '\0';
        DWORD attributes = fileAttributes(path);
        *cut = '\\';
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
    }
    return false;
}

typedef DWORD(WINAPI* FinalPathCall)(HANDLE, LPWSTR, DWORD, DWORD);
typedef BOOL(WINAPI* FileInformationCall)(HANDLE, int, LPVOID, DWORD);
typedef DWORD(WINAPI* LongPathCall)(LPCWSTR, LPWSTR, DWORD);
typedef int(WINAPI* CompareNoCaseCall)(LPCWSTR, LPCWSTR);

template <typename Call>
static Call kernelFunction(const char* name) {
    return reinterpret_cast<Call>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

enum { kWidePathCapacity = 32768 };

// The same for a path in UTF-16 ("X:\..." or "\\server\share\...").
static bool throughReparsePointWide(wchar_t* path) {
    for (wchar_t* p = path + 3; *p; ++p) {
        if (*p != L'\\') continue;
        *p = L'\0';
        DWORD attributes = GetFileAttributesW(path);
        *p = L'\\';
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
    }
    return false;
}

// Whether the open file is the one at `full` (in UTF-16 `wideFull` where it was asked for
// so, else null) and nowhere else: its final path, as the system resolves every link on the
// way, names the same file as the path asked for in its long form. Where the system cannot
// tell a handle's path (before Vista, the 9x family), the folders on the way are checked
// instead, after the file was opened.
static bool isFileAskedFor(HANDLE file, char* full, wchar_t* wideFull) {
    FinalPathCall finalPath = kernelFunction<FinalPathCall>("GetFinalPathNameByHandleW");
    LongPathCall longPath = kernelFunction<LongPathCall>("GetLongPathNameW");
    CompareNoCaseCall compareNoCase = kernelFunction<CompareNoCaseCall>("lstrcmpiW");
    if (!finalPath || !longPath || !compareNoCase)
        return wideFull ? !throughReparsePointWide(wideFull) : !throughReparsePoint(full);
    HeapBlock<wchar_t> owned(static_cast<wchar_t*>(heapAlloc(4 * kWidePathCapacity * sizeof(wchar_t))));
    wchar_t* buffers = owned.get();
    if (!buffers) return false;
    wchar_t* reported = buffers;
    wchar_t* ordinary = buffers + kWidePathCapacity;
    wchar_t* asked = wideFull ? wideFull : buffers + 2 * kWidePathCapacity;
    wchar_t* askedLong = buffers + 3 * kWidePathCapacity;
    DWORD n = finalPath(file, reported, kWidePathCapacity, 0 /* FILE_NAME_NORMALIZED, DOS */);
    bool same = n != 0 && n < kWidePathCapacity &&
                ordinaryFinalPath(reinterpret_cast<const char16_t*>(reported),
                                  reinterpret_cast<char16_t*>(ordinary), kWidePathCapacity) &&
                (wideFull || MultiByteToWideChar(CP_ACP, 0, full, -1, asked, kWidePathCapacity) > 0);
    if (same) {
        DWORD m = longPath(asked, askedLong, kWidePathCapacity);
        same = m != 0 && m < kWidePathCapacity && compareNoCase(ordinary, askedLong) == 0;
    }
    return same;
}

// Deletes a file this run has just created, through its handle (never by name, which may
// lead elsewhere by now).
static void deleteCreatedFile(HANDLE file) {
    FileInformationCall setInformation =
        kernelFunction<FileInformationCall>("SetFileInformationByHandle");
    BOOL deleteFile = TRUE;
    const int kFileDispositionInfo = 4;
    if (setInformation) setInformation(file, kFileDispositionInfo, &deleteFile, sizeof deleteFile);
}

// The log's file by its ANSI name, or by its UTF-16 one where that is given.
static HANDLE openLogFile(const char* full, const wchar_t* wideFull, DWORD access,
                          DWORD disposition, DWORD flags) {
    return wideFull ? CreateFileW(wideFull, access, FILE_SHARE_READ, nullptr, disposition, flags,
                                  nullptr)
                    : CreateFileA(full, access, FILE_SHARE_READ, nullptr, disposition, flags,
                                  nullptr);
}

// The absolute form of a UTF-16 path ("X:\..." or "\\server\share\..."), or false.
static bool plainWidePath(const wchar_t* path, wchar_t* full, DWORD capacity) {
    DWORD n = GetFullPathNameW(path, capacity, full, nullptr);
    if (n == 0 || n >= capacity || n < 4) return false;
    return (full[1] == L':' && full[2] == L'\\') || (full[0] == L'\\' && full[1] == L'\\');
}

SetupLog::SetupLog(const char* path, const wchar_t* widePath)
    : file_(INVALID_HANDLE_VALUE), failed_(false) {
    if (widePath) {
        if (!widePath[0] && (!path || !path[0])) return;
        failed_ = true;
        HeapBlock<wchar_t> wideFull(static_cast<wchar_t*>(heapAlloc(kWidePathCapacity * sizeof(wchar_t))));
        if (wideFull.get() && plainWidePath(widePath, wideFull.get(), kWidePathCapacity))
            openChecked(nullptr, wideFull.get());
        return;
    }
    if (!path || !path[0]) return;
    failed_ = true;
    char full[kPathCapacity];
    if (!plainPath(path, full, sizeof full) || boundedLength(full, 4) < 4) return;
    openChecked(full, nullptr);
}

void SetupLog::openChecked(char* full, wchar_t* wideFull) {
    // Opened once, without following a final link, and checked through that very handle
    // before anything is written: a folder on the way swapped for a link after a check by
    // name would otherwise lead the write elsewhere. An existing file is opened, not
    // replaced (CREATE_ALWAYS would empty whatever a link points at before any check); a
    // missing one is created with the right to delete it again. Only the NT family knows
    // reparse points and the flag.
    const DWORD flags =
        FILE_ATTRIBUTE_NORMAL | (isWindows9x() ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE file = INVALID_HANDLE_VALUE;
    bool created = false;
    for (int attempt = 0; attempt < 2 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file = openLogFile(full, wideFull, GENERIC_WRITE, OPEN_EXISTING, flags);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND) break;
        file = openLogFile(full, wideFull, GENERIC_WRITE | DELETE, CREATE_NEW, flags);
        created = file != INVALID_HANDLE_VALUE;
        // Made by someone else in between: opened as an existing file on the second turn.
        if (!created && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    FileHandle owned(file);
    if (!owned.valid()) return;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info) ||
        !logFileUsable(info.dwFileAttributes, info.nNumberOfLinks) ||
        !isFileAskedFor(file, full, wideFull) || !SetEndOfFile(file)) {
        if (created) deleteCreatedFile(file);
        return;
    }
    file_ = owned.release();
    failed_ = false;
}

SetupLog::~SetupLog() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

void SetupLog::line(const char* text) {
    if (file_ == INVALID_HANDLE_VALUE || !text) return;
    char buffer[1024];
    size_t n = 0;
    for (; text[n] && n < sizeof buffer - 2; ++n)
        buffer[n] = text[n] == '\r' || text[n] == '\n' ? ' ' : text[n];
    buffer[n++] = '\r';
    buffer[n++] = '\n';
    DWORD written = 0;
    WriteFile(file_, buffer, static_cast<DWORD>(n), &written, nullptr);
}
