/*
 * Schedules a file's deletion at the next restart. On the NT family it uses MoveFileExA. On the 9x
 * family it writes a line in the "Rename" section of "wininit.ini" under a temporary key.
 * scheduleDeletionAtRestart chains the 9x steps: write the line, flush the cached profile, then
 * reopen the file raw and rewrite the keys in place.
 */
#include "actions/restart_deletion.h"

#include "actions/pending_rules.h"
#include "support/bytes.h"
#include "support/owners.h"
#include "support/paths.h"
#include "support/system.h"
#include "support/text.h"

bool scheduleDeletion(const char* path, const char* temporaryKey) {
    if (!path) return false;
    if (!isWindows9x()) {
        // The restart's processing is the system's own: under WOW64 it needs the real folder.
        char outside[kPathCapacity];
        if (pathOutsideThisProcess(path, outside, sizeof outside))
            MoveFileExA(outside, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        // This returns false even after MoveFileExA, so the caller skips the "wininit.ini" steps
        // that only the 9x family needs.
        return false;
    }
    char shortPath[kPathCapacity];
    DWORD n = GetShortPathNameA(path, shortPath, sizeof shortPath);
    // GetShortPathNameA returns 0 on failure, and the needed size when the buffer is too small;
    // both cases write nothing.
    if (n == 0 || n >= sizeof shortPath) return false;
    return WritePrivateProfileStringA("Rename", temporaryKey, shortPath, "wininit.ini") != FALSE;
}

void scheduleDeletionAtRestart(const char* path) {
    if (scheduleDeletion(path, "QK1")) {
        // All-null arguments flush the cached profile to disk, so the raw read below sees the line
        // just written.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, "wininit.ini");
        rewriteDeferredDeletionKeys();
    }
}

HANDLE openWininit(DWORD creation) {
    char path[1024];
    if (!windowsFolder(path, sizeof path) || !appendPathComponent(path, sizeof path, "wininit.ini"))
        return INVALID_HANDLE_VALUE;
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void rewriteDeferredDeletionKeys() {
    FileHandle file(openWininit(OPEN_ALWAYS));
    if (!file.valid()) return;
    DWORD size = GetFileSize(file.get(), nullptr);
    HeapBlock<char> data(size != INVALID_FILE_SIZE ? static_cast<char*>(heapAlloc(size + 1)) : nullptr);
    DWORD read = 0;
    // The rewrite keeps the size and is written back from the start; a file under 3 bytes, or one
    // read short, is left untouched.
    if (data.get() && ReadFile(file.get(), data.get(), size, &read, nullptr) && read == size && size >= 3) {
        rewriteTemporaryDeletionKeys(data.get(), size);
        DWORD written = 0;
        SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
        WriteFile(file.get(), data.get(), size, &written, nullptr);
    }
}
