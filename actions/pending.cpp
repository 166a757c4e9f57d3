#include "actions/pending.h"

#include <windows.h>
#include <shlwapi.h>

#include "actions/pending_rules.h"
#include "actions/journal.h"
#include "actions/removal.h"
#include "model/context.h"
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
            candidateMatches(pathOrNull(context.products[i].uninstallerPath), text, useShortPaths))
            return true;
    }
    return candidateMatches(context.shellExtensionPath, text, useShortPaths);
}

static bool matchesShortPath(const char* path, void* context) {
    return namesInstalledFile(*static_cast<SetupContext*>(context), path, true);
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

static void cancelInWininit(SetupContext& context, Journal* journal) {
    // Its content as it was is kept before the file is opened without sharing.
    char path[kPathCapacity];
    UINT n = GetWindowsDirectoryA(path, sizeof path);
    if (journal && n != 0 && n < sizeof path &&
        appendPathComponent(path, sizeof path, "wininit.ini") &&
        fileAttributes(path) != INVALID_FILE_ATTRIBUTES && !journal->fileChanging(path))
        return;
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

// The candidates as UTF-16, for comparing with what the NT family stores.
struct WideCandidates {
    enum { kMax = 8 };
    wchar_t paths[kMax][kPathCapacity];
    unsigned count;

    explicit WideCandidates(const SetupContext& context) : count(0) {
        for (unsigned i = 0; i < context.productCount; ++i)
            if (context.selected[i]) add(pathOrNull(context.products[i].uninstallerPath));
        add(context.shellExtensionPath);
        // Scheduled under WOW64, the extension's entry names the real system folder.
        char outside[kPathCapacity];
        if (context.shellExtensionPath &&
            pathOutsideThisProcess(context.shellExtensionPath, outside, sizeof outside) &&
            lstrcmpA(outside, context.shellExtensionPath) != 0)
            add(outside);
    }
    void add(const char* path) {
        if (path && count < kMax &&
            MultiByteToWideChar(CP_ACP, 0, path, -1, paths[count], kPathCapacity) > 0)
            ++count;
    }
    bool named(const wchar_t* text) const {
        for (unsigned i = 0; i < count; ++i)
            if (containsWide(reinterpret_cast<const char16_t*>(text),
                             reinterpret_cast<const char16_t*>(paths[i])))
                return true;
        return false;
    }
    static bool matches(const char16_t* text, void* self) {
        return static_cast<WideCandidates*>(self)->named(reinterpret_cast<const wchar_t*>(text));
    }
};

// Other programs' entries are read and written in UTF-16, so that names and paths with any
// characters stay exactly as they were. Keys are only opened for writing when something of
// ours is there to remove: looking must not create them.
static void cancelInSessionManager(SetupContext& context, Journal* journal) {
    WideCandidates candidates(context);
    RegKey key(journal);
    if (key.open(HKEY_LOCAL_MACHINE, kFileRenameOperationsKey, true)) {
        RegKey writer(journal);
        wchar_t name[1024];
        // The values move up as ours go; every index is looked at once more at most.
        for (DWORD index = 0, guard = 0; guard < 100000 && key.enumValueNameWide(index, name, 1024);
             ++guard) {
            bool removed = candidates.named(name) &&
                           (writer.isOpen() ||
                            writer.open(HKEY_LOCAL_MACHINE, kFileRenameOperationsKey, false)) &&
                           writer.removeValueWide(name);
            if (!removed) ++index;
        }
    }

    if (!key.open(HKEY_LOCAL_MACHINE, kSessionManagerKey, true) ||
        !key.valueExistsWide(L"PendingFileRenameOperations"))
        return;
    char16_t* data = static_cast<char16_t*>(heapAlloc(kPendingRenameCapacityWide));
    DWORD size = kPendingRenameCapacityWide;
    if (data && key.readMultiStringWide(L"PendingFileRenameOperations", data, &size)) {
        size_t units = size / 2;
        if (removePendingRenamePairsWide(data, &units, WideCandidates::matches, &candidates) > 0 &&
            key.open(HKEY_LOCAL_MACHINE, kSessionManagerKey, false))
            key.writeMultiStringWide(L"PendingFileRenameOperations", data,
                                     static_cast<DWORD>(units * 2));
    }
    heapFree(data);
    key.close();
}

void cancelPendingDeletions(SetupContext& context, Journal* journal) {
    if (isWindows9x()) {
        cancelInWininit(context, journal);
    } else {
        cancelInSessionManager(context, journal);
    }
}
