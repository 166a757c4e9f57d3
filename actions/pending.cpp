#include "actions/pending.h"

#include <windows.h>
#include <shlwapi.h>

#include "actions/deletionlists.h"
#include "actions/removal.h"
#include "core/context.h"
#include "registry/regkey.h"
#include "support/paths.h"
#include "support/system.h"
#include "support/text.h"

const char kSessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
const char kFileRenameOperationsKey[] =
    "System\\CurrentControlSet\\Control\\Session Manager\\FileRenameOperations";

static bool candidateMatches(const char* candidate, const char* text, bool useShortPaths) {
    if (!candidate) return false;
    if (!useShortPaths) return StrStrA(text, candidate) != nullptr;
    char shortPath[kPathCapacity];
    DWORD n = GetShortPathNameA(candidate, shortPath, sizeof shortPath);
    if (n == 0 || n >= sizeof shortPath) return false;
    return StrCmpNA(text, shortPath, static_cast<int>(n)) == 0;
}

bool namesInstalledFile(SetupContext& context, const char* text, bool useShortPaths) {
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (context.selected[i] &&
            candidateMatches(context.products[i].uninstallerPath, text, useShortPaths))
            return true;
    }
    return candidateMatches(context.shellExtensionPath, text, useShortPaths);
}

static bool matchesShortPath(const char* path, void* context) {
    return namesInstalledFile(*static_cast<SetupContext*>(context), path, true);
}

static bool matchesFullPath(const char* path, void* context) {
    return namesInstalledFile(*static_cast<SetupContext*>(context), path, false);
}

// Reads a whole file; the caller frees the block. Null when it cannot be read.
static char* readWholeFile(HANDLE file, DWORD* size) {
    *size = GetFileSize(file, nullptr);
    if (*size == INVALID_FILE_SIZE) return nullptr;
    char* data = static_cast<char*>(heapAlloc(*size + 1));
    DWORD read = 0;
    if (data && (!ReadFile(file, data, *size, &read, nullptr) || read != *size)) {
        heapFree(data);
        data = nullptr;
    }
    return data;
}

static void cancelInWininit(SetupContext& context) {
    HANDLE file = openWininit(OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD size = 0;
    char* data = readWholeFile(file, &size);
    // Blanked lines keep their length, so the file is written back over itself.
    if (data && blankPendingDeletionLines(data, size, matchesShortPath, &context) > 0) {
        DWORD written = 0;
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        WriteFile(file, data, size, &written, nullptr);
    }
    heapFree(data);
    CloseHandle(file);
}

static void cancelInSessionManager(SetupContext& context) {
    RegKey key(context.products[0].shortName);
    if (key.open(LocalMachine, kFileRenameOperationsKey, false)) {
        char name[1024];
        DWORD index = 0;
        while (key.enumValueName(index, name, sizeof name)) {
            if (namesInstalledFile(context, name, false) && key.deleteValue(name)) {
                index = 0;  // the values have moved up
            } else {
                ++index;
            }
        }
    }

    if (!key.open(LocalMachine, kSessionManagerKey, false) ||
        !key.valueExists("PendingFileRenameOperations"))
        return;
    char* data = static_cast<char*>(heapAlloc(kPendingRenameCapacity));
    DWORD size = kPendingRenameCapacity;
    if (data && key.readMultiString("PendingFileRenameOperations", data, &size)) {
        size_t length = size;
        if (removePendingRenamePairs(data, &length, matchesFullPath, &context) > 0)
            key.writeMultiString("PendingFileRenameOperations", data, static_cast<DWORD>(length));
    }
    heapFree(data);
    key.close();
}

void cancelPendingDeletions(SetupContext& context) {
    if (isWindows9x()) {
        cancelInWininit(context);
    } else {
        cancelInSessionManager(context);
    }
}
