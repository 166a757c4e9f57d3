#include "actions/journal.h"

#include "actions/journal_parts.h"
#include "support/paths.h"
#include "support/paths_rules.h"
#include "support/text.h"

// ---- recording ----

bool Journal::fileChanging(const char* path) {
    DWORD attributes = fileAttributes(path);
    // A folder of that name is someone else's: never written, never deleted.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return refuse();
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return append(journalRecordOf(kJournalFileCreated, 0, path));
    return copyAside(path) || refuse();
}

bool Journal::fileDeleting(const char* path) {
    DWORD attributes = fileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;  // nothing to delete
    // Unrecorded, the deletion is simply not made: no failure mark.
    return !(attributes & FILE_ATTRIBUTE_DIRECTORY) && copyAside(path);
}

// The old content waits in a temporary file of ours until the run has ended.
bool Journal::copyAside(const char* path) {
    char temp[kPathCapacity], copy[kPathCapacity] = "";
    if (!temporaryFolder(temp, sizeof temp) || !GetTempFileNameA(temp, "QK", 0, copy)) return false;
    JournalRecord r = journalRecordOf(kJournalFileReplaced, 0, path);
    r.name = copy;
    r.nameSize = static_cast<uint32_t>(lstrlenA(copy) + 1);
    if (!CopyFileA(path, copy, FALSE) || !store(r)) {
        DeleteFileA(copy);
        return false;
    }
    return true;
}

bool Journal::directoryRemoving(const char* path) {
    return store(journalRecordOf(kJournalDirRemoved, 0, path));
}

bool Journal::directoryCreating(const char* path) {
    char work[kPathCapacity];
    if (!copyText(work, sizeof work, path)) return refuse();
    // The levels below the drive or share, shallowest first; each missing one is the run's.
    const char* level = work;
    if (work[0] == '\\' && work[1] == '\\') {
        const char* server = findSeparator(work + 2, isLeadByte);
        const char* share = server ? findSeparator(server + 1, isLeadByte) : nullptr;
        if (!share) return true;  // no folder of ours to make
        level = share + 1;
    } else if (work[0] && work[1] == ':' && work[2] == '\\') {
        level = work + 3;
    } else {
        return true;
    }
    for (;;) {
        char* sep = const_cast<char*>(findSeparator(level, isLeadByte));
        if (sep) *sep = '\0';
        if (*level && fileAttributes(work) == INVALID_FILE_ATTRIBUTES &&
            !append(journalRecordOf(kJournalDirCreated, 0, work)))
            return false;
        if (!sep) return true;
        *sep = '\\';
        level = sep + 1;
    }
}

// ---- replay ----

namespace {

// Whether two files hold the same bytes (a file that was never overwritten need not be
// put back, even when it is held open).
bool sameContent(const char* a, const char* b) {
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE fa = CreateFileA(a, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE fb = CreateFileA(b, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    bool same = fa != INVALID_HANDLE_VALUE && fb != INVALID_HANDLE_VALUE;
    static const DWORD kBlock = 16384;
    unsigned char* buffer = same ? static_cast<unsigned char*>(heapAlloc(2 * kBlock)) : nullptr;
    same = same && buffer;
    while (same) {
        DWORD na = 0, nb = 0;
        same = ReadFile(fa, buffer, kBlock, &na, nullptr) &&
               ReadFile(fb, buffer + kBlock, kBlock, &nb, nullptr) && na == nb &&
               compareBytes(buffer, buffer + kBlock, na) == 0;
        if (na == 0) break;
    }
    heapFree(buffer);
    if (fa != INVALID_HANDLE_VALUE) CloseHandle(fa);
    if (fb != INVALID_HANDLE_VALUE) CloseHandle(fb);
    return same;
}

}  // namespace

bool putFileBack(const char* copy, const char* path) {
    if (!CopyFileA(copy, path, FALSE) && !sameContent(copy, path)) return false;
    DeleteFileA(copy);
    return true;
}
