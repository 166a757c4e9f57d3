#include "support/log.h"

#include "support/bytes.h"
#include "support/log_rules.h"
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

// Whether the open file is the one at `full` and nowhere else: its final path, as the
// system resolves every link on the way, names the same file as the path asked for in its
// long form. Where the system cannot tell a handle's path (before Vista, the 9x family),
// the folders on the way are checked instead, after the file was opened.
static bool isFileAskedFor(HANDLE file, char* full) {
    FinalPathCall finalPath = kernelFunction<FinalPathCall>("GetFinalPathNameByHandleW");
    LongPathCall longPath = kernelFunction<LongPathCall>("GetLongPathNameW");
    CompareNoCaseCall compareNoCase = kernelFunction<CompareNoCaseCall>("lstrcmpiW");
    if (!finalPath || !longPath || !compareNoCase) return !throughReparsePoint(full);
    wchar_t* buffers = static_cast<wchar_t*>(heapAlloc(4 * kWidePathCapacity * sizeof(wchar_t)));
    if (!buffers) return false;
    wchar_t* reported = buffers;
    wchar_t* ordinary = buffers + kWidePathCapacity;
    wchar_t* asked = buffers + 2 * kWidePathCapacity;
    wchar_t* askedLong = buffers + 3 * kWidePathCapacity;
    DWORD n = finalPath(file, reported, kWidePathCapacity, 0 /* FILE_NAME_NORMALIZED, DOS */);
    bool same = n != 0 && n < kWidePathCapacity &&
                ordinaryFinalPath(reinterpret_cast<const char16_t*>(reported),
                                  reinterpret_cast<char16_t*>(ordinary), kWidePathCapacity) &&
                MultiByteToWideChar(CP_ACP, 0, full, -1, asked, kWidePathCapacity) > 0;
    if (same) {
        DWORD m = longPath(asked, askedLong, kWidePathCapacity);
        same = m != 0 && m < kWidePathCapacity && compareNoCase(ordinary, askedLong) == 0;
    }
    heapFree(buffers);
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

SetupLog::SetupLog(const char* path) : file_(INVALID_HANDLE_VALUE), failed_(false) {
    if (!path || !path[0]) return;
    failed_ = true;
    char full[kPathCapacity];
    if (!plainPath(path, full, sizeof full) || boundedLength(full, 4) < 4) return;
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
        file = CreateFileA(full, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags,
                           nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND) break;
        file = CreateFileA(full, GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           flags, nullptr);
        created = file != INVALID_HANDLE_VALUE;
        // Made by someone else in between: opened as an existing file on the second turn.
        if (!created && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info) ||
        !logFileUsable(info.dwFileAttributes, info.nNumberOfLinks) ||
        !isFileAskedFor(file, full) || !SetEndOfFile(file)) {
        if (created) deleteCreatedFile(file);
        CloseHandle(file);
        return;
    }
    file_ = file;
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
