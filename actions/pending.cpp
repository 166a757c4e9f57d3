#include "actions/pending.h"

#include <windows.h>

#include "actions/pending_rules.h"
#include "actions/install_run.h"
#include "actions/journal.h"
#include "actions/restart_deletion.h"
#include "model/context.h"
#include "registry/regkey.h"
#include "support/bytes.h"
#include "support/owners.h"
#include "support/paths.h"
#include "support/system.h"
#include "support/text.h"

const char kSessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
const char kFileRenameOperationsKey[] =
    "System\\CurrentControlSet\\Control\\Session Manager\\FileRenameOperations";

// A "wininit.ini" path names a candidate when it is the candidate's short path or the
// candidate itself, whole (blanks at the end aside), letter case ignored.
static bool candidateMatches(const char* candidate, const char* text) {
    if (!candidate || !candidate[0]) return false;
    int length = lstrlenA(text);
    while (length > 0 && isSpace(text[length - 1])) --length;
    char shortPath[kPathCapacity];
    DWORD n = GetShortPathNameA(candidate, shortPath, sizeof shortPath);
    const char* forms[2] = {candidate, n != 0 && n < sizeof shortPath ? shortPath : nullptr};
    for (const char* form : forms)
        if (form && lstrlenA(form) == length && compareNoCase(text, form, length) == 0)
            return true;
    return false;
}

bool namesInstalledFile(const SetupContext& context, const char* text) {
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (context.selected[i] &&
            candidateMatches(pathOrNull(context.products[i].uninstallerPath), text))
            return true;
    }
    return candidateMatches(context.shellExtensionPath, text);
}

static bool matchesShortPath(const char* path, void* context) {
    return namesInstalledFile(*static_cast<const SetupContext*>(context), path);
}

// Reads a whole file; the caller frees the block. Null when it cannot be read.
static char* readWholeFile(HANDLE file, DWORD* size) {
    *size = GetFileSize(file, nullptr);
    if (*size == INVALID_FILE_SIZE) return nullptr;
    HeapBlock<char> data(static_cast<char*>(heapAlloc(*size + 1)));
    DWORD read = 0;
    if (data.get() && (!ReadFile(file, data.get(), *size, &read, nullptr) || read != *size))
        return nullptr;
    return data.release();
}

static bool cancelInWininit(const SetupContext& context, Journal* journal) {
    // Its content as it was is kept before the file is opened without sharing.
    char path[kPathCapacity];
    bool exists = windowsFolder(path, sizeof path) &&
                  appendPathComponent(path, sizeof path, "wininit.ini") &&
                  fileAttributes(path) != INVALID_FILE_ATTRIBUTES;
    if (journal && exists && !journal->fileChanging(path)) return false;
    FileHandle file(openWininit(OPEN_EXISTING));
    if (!file.valid()) return !exists;
    DWORD size = 0;
    HeapBlock<char> owned(readWholeFile(file.get(), &size));
    char* data = owned.get();
    bool done = data != nullptr;
    // Blanked lines keep their length, so the file is written back over itself.
    // The callback's context is untyped; matchesShortPath only reads it.
    void* candidates = const_cast<void*>(static_cast<const void*>(&context));
    if (data && blankPendingDeletionLines(data, size, matchesShortPath, candidates) > 0) {
        DWORD written = 0;
        done = SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN) == 0 &&
               WriteFile(file.get(), data, size, &written, nullptr) && written == size;
    }
    return done;
}

static bool sameUnits(const wchar_t* a, const wchar_t* b) {
    for (; *a == *b; ++a, ++b)
        if (*a == 0) return true;
    return false;
}

// The forms under which our files may have been scheduled, as UTF-16: each path as the
// context holds it and its short form.
struct WideCandidates {
    enum { kMax = 16 };
    wchar_t paths[kMax][kPathCapacity];
    const char16_t* list[kMax];
    unsigned count;

    explicit WideCandidates(const char* path) : count(0) {
        add(path);
        char outside[kPathCapacity];
        if (path && pathOutsideThisProcess(path, outside, sizeof outside) &&
            lstrcmpA(outside, path) != 0)
            add(outside);
    }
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
        if (!path || count >= kMax ||
            MultiByteToWideChar(CP_ACP, 0, path, -1, paths[count], kPathCapacity) <= 0)
            return;
        const wchar_t* full = paths[count];
        list[count] = reinterpret_cast<const char16_t*>(paths[count]);
        ++count;
        if (count >= kMax) return;
        // Looked up: the 9x family, which never comes here, need not have it.
        typedef DWORD(WINAPI * ShortForm)(LPCWSTR, LPWSTR, DWORD);
        ShortForm shortForm = reinterpret_cast<ShortForm>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetShortPathNameW")));
        DWORD n = shortForm ? shortForm(full, paths[count], kPathCapacity) : 0;
        if (n != 0 && n < kPathCapacity && !sameUnits(full, paths[count])) {
            list[count] = reinterpret_cast<const char16_t*>(paths[count]);
            ++count;
        }
    }
    bool named(const wchar_t* source, const wchar_t* destination) const {
        return isOwnPendingDeletion(reinterpret_cast<const char16_t*>(source),
                                    reinterpret_cast<const char16_t*>(destination), list, count);
    }
    static bool matches(const char16_t* source, const char16_t* destination, void* self) {
        return static_cast<WideCandidates*>(self)->named(
            reinterpret_cast<const wchar_t*>(source), reinterpret_cast<const wchar_t*>(destination));
    }
};

// The whole REG_MULTI_SZ value, whatever its size: another program may let it grow
// meanwhile, so the size is asked again until a read fits. Null when it cannot be read.
static char16_t* readWholeMultiString(RegKey& key, const wchar_t* name, DWORD* size) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD type = 0, needed = 0;
        if (!key.valueSizeWide(name, &type, &needed)) return nullptr;
        DWORD capacity = needed + 2 * sizeof(char16_t);
        HeapBlock<char16_t> data(static_cast<char16_t*>(heapAlloc(capacity)));
        if (!data.get()) return nullptr;
        fillBytes(data.get(), 0, capacity);
        *size = capacity;
        if (key.readMultiStringWide(name, data.get(), size)) return data.release();
    }
    return nullptr;
}

// Other programs' entries are read and written in UTF-16, so that names and paths with any
// characters stay exactly as they were. Keys are only opened for writing when something of
// ours is there to remove: looking must not create them. False when something of ours was
// there and could not be removed, or the pending operations could not be read or written.
static bool cancelInSessionManager(const SetupContext& context, Journal* journal) {
    WideCandidates candidates(context);
    RegKey key(journal);
    if (key.open(HKEY_LOCAL_MACHINE, kFileRenameOperationsKey, true)) {
        RegKey writer(journal);
        wchar_t name[1024];
        // The values move up as ours go; every index is looked at once more at most.
        for (DWORD index = 0, guard = 0; guard < 100000 && key.enumValueNameWide(index, name, 1024);
             ++guard) {
            // Only the names count here: each is the path of a file to delete.
            if (!candidates.named(name, L"")) {
                ++index;
                continue;
            }
            if (!(writer.isOpen() || writer.open(HKEY_LOCAL_MACHINE, kFileRenameOperationsKey, false)) ||
                !writer.removeValueWide(name))
                return false;
        }
    }

    if (!key.open(HKEY_LOCAL_MACHINE, kSessionManagerKey, true) ||
        !key.valueExistsWide(L"PendingFileRenameOperations"))
        return true;
    DWORD type = 0, size = 0;
    if (key.valueSizeWide(L"PendingFileRenameOperations", &type, &size) && type != REG_MULTI_SZ)
        return true;  // not a list of operations: the session manager performs nothing of it
    HeapBlock<char16_t> data(readWholeMultiString(key, L"PendingFileRenameOperations", &size));
    if (!data.get()) return false;
    bool done = true;
    size_t units = size / 2;
    if (removePendingRenamePairsWide(data.get(), &units, WideCandidates::matches, &candidates) > 0)
        done = key.open(HKEY_LOCAL_MACHINE, kSessionManagerKey, false) &&
               key.writeMultiStringWide(L"PendingFileRenameOperations", data.get(),
                                        static_cast<DWORD>(units * 2));
    key.close();
    return done;
}

static bool namesPath(const char* text, void* path) {
    return candidateMatches(static_cast<const char*>(path), text);
}

bool deletionPending(const char* path) {
    if (!path || !path[0]) return false;
    bool pending = false;
    if (isWindows9x()) {
        FileHandle file(openWininit(OPEN_EXISTING));
        if (!file.valid()) return false;
        DWORD size = 0;
        HeapBlock<char> data(readWholeFile(file.get(), &size));
        file.close();
        // Looked at in a copy: the blanking only counts the lines.
        return data.get() && blankPendingDeletionLines(data.get(), size, namesPath,
                                                       const_cast<char*>(path)) > 0;
    }
    RegKey key;
    DWORD type = 0, size = 0;
    if (key.open(HKEY_LOCAL_MACHINE, kSessionManagerKey, true) &&
        key.valueSizeWide(L"PendingFileRenameOperations", &type, &size) && type == REG_MULTI_SZ) {
        HeapBlock<char16_t> data(readWholeMultiString(key, L"PendingFileRenameOperations", &size));
        WideCandidates candidates(path);
        size_t units = size / 2;
        pending = data.get() && removePendingRenamePairsWide(data.get(), &units, WideCandidates::matches,
                                                             &candidates) > 0;
    }
    key.close();
    return pending;
}

bool cancelPendingDeletions(const SetupContext& context, InstallRun& run) {
    Journal* journal = run.journal();
    bool cancelled = isWindows9x() ? cancelInWininit(context, journal)
                                   : cancelInSessionManager(context, journal);
    return cancelled || run.registryFailed();
}
