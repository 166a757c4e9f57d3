#include "actions/journal.h"

#include "actions/journal_parts.h"
#include "support/owners.h"
#include "support/paths.h"
#include "support/paths_rules.h"
#include "support/text.h"

// ---- recording ----

bool Journal::fileChanging(const char* path) {
    DWORD attributes = fileAttributes(path);
    // A folder of that name is someone else's: never written, never deleted.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return refuse();
    JournalRecord r = journalRecordOf(kJournalFileCreated, 0, path);
    if (recordedAhead(r)) {
        // Its record is on disk now: a read-only file may be made writable.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
        return true;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) return append(r);
    return copyAside(path) || refuse();
}

bool Journal::fileDeleting(const char* path) {
    DWORD attributes = fileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;  // nothing to delete
    // Unrecorded, the deletion is simply not made: no failure mark.
    return !(attributes & FILE_ATTRIBUTE_DIRECTORY) && copyAside(path);
}

// The old content waits in a file of ours until the run has ended: beside the journal when
// it is kept on disk, else in a "QK" file of the temporary folder. The copy is writable whatever the
// original was (its attributes are in the record), so that it can always be deleted, and a
// read-only original is made writable once the record is on disk (in a group, when it is
// asked for again), so that it can be replaced.
bool Journal::copyAside(const char* path) {
    char temp[kPathCapacity], copy[kPathCapacity] = "";
    if (file_ != INVALID_HANDLE_VALUE) {
        if (!journalCopyName(path_, entries_, copy, sizeof copy)) return false;
    } else if (!temporaryFolder(temp, sizeof temp) || !GetTempFileNameA(temp, "QK", 0, copy)) {
        return false;
    }
    DWORD attributes = fileAttributes(path);
    JournalRecord r = journalRecordOf(kJournalFileReplaced, 0, path);
    r.type = attributes;
    r.name = copy;
    r.nameSize = static_cast<uint32_t>(lstrlenA(copy) + 1);
    bool kept = CopyFileA(path, copy, FALSE) != 0;
    if (kept) SetFileAttributesA(copy, FILE_ATTRIBUTE_NORMAL);
    if (kept && file_ != INVALID_HANDLE_VALUE) {
        // The copy reaches the disk before the record that names it.
        FileHandle written(CreateFileA(copy, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        kept = written.valid() && FlushFileBuffers(written.get());
    }
    if (!kept || !store(r)) {
        DeleteFileA(copy);
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) && groupDepth_ == 0)
        SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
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
    bool recorded = true;
    beginGroup();
    while (recorded) {
        char* sep = const_cast<char*>(findSeparator(level, isLeadByte));
        if (sep) *sep = '\0';
        if (*level && fileAttributes(work) == INVALID_FILE_ATTRIBUTES) {
            JournalRecord r = journalRecordOf(kJournalDirCreated, 0, work);
            recorded = recordedAhead(r) || append(r);
        }
        if (!sep) break;
        *sep = '\\';
        level = sep + 1;
    }
    return endGroup() && recorded;
}

// ---- replay ----

// Whether two files hold the same bytes (a file that was never overwritten need not be
// put back, even when it is held open).
bool sameFileContent(const char* a, const char* b) {
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    FileHandle fa(CreateFileA(a, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
    FileHandle fb(CreateFileA(b, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
    bool same = fa.valid() && fb.valid();
    static const DWORD kBlock = 16384;
    HeapBlock<unsigned char> buffer(same ? static_cast<unsigned char*>(heapAlloc(2 * kBlock)) : nullptr);
    same = same && buffer.get();
    while (same) {
        DWORD na = 0, nb = 0;
        same = ReadFile(fa.get(), buffer.get(), kBlock, &na, nullptr) &&
               ReadFile(fb.get(), buffer.get() + kBlock, kBlock, &nb, nullptr) && na == nb &&
               compareBytes(buffer.get(), buffer.get() + kBlock, na) == 0;
        if (na == 0) break;
    }
    return same;
}

bool putFileBack(const char* copy, const char* path, unsigned long attributes) {
    // Over whatever is there now, read-only or not; then with its own attributes again.
    DWORD now = fileAttributes(path);
    if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path, now & ~FILE_ATTRIBUTE_READONLY);
    if (!CopyFileA(copy, path, FALSE) && !sameFileContent(copy, path)) return false;
    if (attributes && attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(path, attributes);
    return true;
}

void deleteCopyAside(const char* copy) {
    if (!DeleteFileA(copy) && SetFileAttributesA(copy, FILE_ATTRIBUTE_NORMAL)) DeleteFileA(copy);
}
