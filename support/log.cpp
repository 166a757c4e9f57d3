#include "support/log.h"

#include "support/bytes.h"
#include "support/paths.h"
#include "support/paths_rules.h"
#include "support/system.h"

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

SetupLog::SetupLog(const char* path) : file_(INVALID_HANDLE_VALUE) {
    char full[kPathCapacity];
    if (!path || !path[0] || !plainPath(path, full, sizeof full) || boundedLength(full, 4) < 4 ||
        throughReparsePoint(full))
        return;
    // Opened, not replaced: CREATE_ALWAYS would empty whatever a link points at before
    // anything could be checked. Only the NT family knows reparse points and the flag.
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (isWindows9x() ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE file = CreateFileA(full, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, flags,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info) ||
        !logFileUsable(info.dwFileAttributes, info.nNumberOfLinks) || !SetEndOfFile(file)) {
        CloseHandle(file);
        return;
    }
    file_ = file;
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
