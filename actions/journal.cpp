#include "actions/journal.h"

#include "actions/journal_rules.h"
#include "actions/removal.h"
#include "model/catalogue.h"
#include "support/paths.h"
#include "support/paths_rules.h"
#include "support/text.h"

// ---- ByteList ----

ByteList::~ByteList() { heapFree(data_); }

unsigned char* ByteList::grow(size_t count) {
    if (count > static_cast<size_t>(-1) / 4 - size_) return nullptr;
    if (size_ + count > capacity_) {
        size_t wanted = capacity_ ? capacity_ * 2 : 4096;
        while (wanted < size_ + count) wanted *= 2;
        unsigned char* grown = static_cast<unsigned char*>(heapAlloc(wanted));
        if (!grown) return nullptr;
        copyBytes(grown, data_, size_);
        heapFree(data_);
        data_ = grown;
        capacity_ = wanted;
    }
    unsigned char* room = data_ + size_;
    size_ += count;
    return room;
}

// ---- recording ----

namespace {

enum { kKeyPathCapacity = 1024, kNameCapacity = 1024, kSentenceCapacity = 1024 };

// The three roots the installation writes under, by their number in the journal.
const HKEY kRoots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT};

bool rootNumber(HKEY root, unsigned char* number) {
    if (root == HKEY_CURRENT_USER) *number = 0;
    else if (root == HKEY_LOCAL_MACHINE) *number = 1;
    else if (root == HKEY_CLASSES_ROOT) *number = 2;
    else return false;
    return true;
}

bool keyThere(HKEY root, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

JournalRecord recordOf(JournalTag tag, unsigned char root, const char* path) {
    JournalRecord r = {};
    r.tag = tag;
    r.root = root;
    r.path = path;
    r.pathSize = static_cast<uint32_t>(lstrlenA(path) + 1);
    return r;
}

size_t wideBytes(const wchar_t* text) { return (lstrlenW(text) + 1) * sizeof(wchar_t); }

}  // namespace

Journal::~Journal() { commit(); }

bool Journal::refuse() {
    failed_ = true;
    return false;
}

bool Journal::store(const JournalRecord& record) {
    size_t size = journalRecordSize(record);
    unsigned char* room = size ? records_.grow(size) : nullptr;
    if (!room) return false;
    encodeJournalRecord(record, room, size);
    return true;
}

bool Journal::append(const JournalRecord& record) { return store(record) || refuse(); }

bool Journal::keyOpening(HKEY root, const char* path) {
    unsigned char number;
    if (!rootNumber(root, &number)) return refuse();
    if (keyThere(root, path)) return true;
    // Every level from the first missing one down is the run's, shallowest first.
    char level[kKeyPathCapacity];
    if (!copyText(level, sizeof level, path)) return refuse();
    bool missing = false;
    for (const char* sep = findSeparator(level, isLeadByte);; sep = findSeparator(sep + 1, isLeadByte)) {
        char* cut = const_cast<char*>(sep);
        if (cut) *cut = '\0';
        if (level[0] && (missing || !keyThere(root, level))) {
            missing = true;
            if (!append(recordOf(kJournalKeyCreated, number, level))) return false;
        }
        if (!cut) return true;
        *cut = '\\';
    }
}

bool Journal::keyDeleting(HKEY root, const char* path) {
    unsigned char number;
    if (!rootNumber(root, &number)) return refuse();
    RegKey key;
    if (!key.open(kRoots[number], path, true)) return true;  // nothing to delete
    // Its values first: replayed after the key is made again.
    DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, longestData = 0;
    if (!key.queryInfo(&subkeys, &longestSubkey, &values, &longestName, &longestData))
        return refuse();
    unsigned char* data = static_cast<unsigned char*>(heapAlloc(longestData + 2));
    if (!data) return refuse();
    bool recorded = true;
    char name[kNameCapacity];
    DWORD type = 0, size = longestData + 2, i = 0;
    for (; recorded && key.enumValue(i, name, sizeof name, &type, data, &size);
         ++i, size = longestData + 2) {
        JournalRecord r = recordOf(kJournalValue, number, path);
        r.flags = kJournalExisted;
        r.type = type;
        r.name = name;
        r.nameSize = static_cast<uint32_t>(lstrlenA(name) + 1);
        r.data = data;
        r.dataSize = size;
        recorded = append(r);
    }
    heapFree(data);
    // A value that could not be read (or one added meanwhile) would be lost: not deleted.
    if (recorded && i != values) return refuse();
    return recorded && append(recordOf(kJournalKeyDeleted, number, path));
}

bool Journal::valueChanging(HKEY root, const char* path, HKEY key, const char* name,
                            const wchar_t* wideName) {
    unsigned char number;
    if (!rootNumber(root, &number)) return refuse();
    JournalRecord r = recordOf(kJournalValue, number, path);
    if (wideName) {
        r.flags = kJournalWideName;
        r.name = wideName;
        r.nameSize = static_cast<uint32_t>(wideBytes(wideName));
    } else {
        if (!name) name = "";
        r.name = name;
        r.nameSize = static_cast<uint32_t>(lstrlenA(name) + 1);
    }
    // Its prior data, read whole; another program may change it meanwhile, so the size is
    // asked again when it grew.
    unsigned char* data = nullptr;
    LONG status = ERROR_MORE_DATA;
    DWORD type = 0, size = 0;
    for (int attempt = 0; attempt < 8 && status == ERROR_MORE_DATA; ++attempt) {
        heapFree(data);
        data = nullptr;
        size = 0;
        status = wideName ? RegQueryValueExW(key, wideName, nullptr, &type, nullptr, &size)
                          : RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS) break;
        data = static_cast<unsigned char*>(heapAlloc(size + 2));
        if (!data) return refuse();
        status = wideName ? RegQueryValueExW(key, wideName, nullptr, &type, data, &size)
                          : RegQueryValueExA(key, name, nullptr, &type, data, &size);
    }
    bool recorded;
    if (status == ERROR_FILE_NOT_FOUND) {
        recorded = append(r);
    } else if (status == ERROR_SUCCESS) {
        r.flags |= kJournalExisted;
        r.type = type;
        r.data = data;
        r.dataSize = size;
        recorded = append(r);
    } else {
        recorded = refuse();
    }
    heapFree(data);
    return recorded;
}

bool Journal::fileChanging(const char* path) {
    DWORD attributes = fileAttributes(path);
    // A folder of that name is someone else's: never written, never deleted.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return refuse();
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return append(recordOf(kJournalFileCreated, 0, path));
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
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp || !GetTempFileNameA(temp, "QK", 0, copy)) return false;
    JournalRecord r = recordOf(kJournalFileReplaced, 0, path);
    r.name = copy;
    r.nameSize = static_cast<uint32_t>(lstrlenA(copy) + 1);
    if (!CopyFileA(path, copy, FALSE) || !store(r)) {
        DeleteFileA(copy);
        return false;
    }
    return true;
}

bool Journal::directoryRemoving(const char* path) {
    return store(recordOf(kJournalDirRemoved, 0, path));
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
            !append(recordOf(kJournalDirCreated, 0, work)))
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

void undoValue(const JournalRecord& r) {
    HKEY root = kRoots[r.root];
    const char* path = static_cast<const char*>(r.path);
    RegKey key;
    if (r.flags & kJournalExisted) {
        // Its key may have gone with the run's change: it comes back too.
        if (!key.open(root, path, false)) return;
        if (r.flags & kJournalWideName) {
            key.writeValueWide(static_cast<const wchar_t*>(r.name), r.type, r.data, r.dataSize);
        } else {
            key.writeValue(static_cast<const char*>(r.name), r.type, r.data, r.dataSize);
        }
        return;
    }
    // It was absent: it goes, but a key that is no longer there is not made for that.
    if (!key.open(root, path, true)) return;
    if (!key.open(root, path, false)) return;
    if (r.flags & kJournalWideName) {
        key.removeValueWide(static_cast<const wchar_t*>(r.name));
    } else {
        key.deleteValue(static_cast<const char*>(r.name));
    }
}

void undoKeyCreated(const JournalRecord& r) {
    HKEY root = kRoots[r.root];
    const char* path = static_cast<const char*>(r.path);
    RegKey key;
    if (!key.open(root, path, true)) return;
    // Only empty: what another program put into a key of ours meanwhile stays, with it.
    DWORD subkeys = 1, longestSubkey = 0, values = 1, longestName = 0, longestData = 0;
    key.queryInfo(&subkeys, &longestSubkey, &values, &longestName, &longestData);
    key.close();
    if (subkeys == 0 && values == 0) key.deleteKey(root, path);
}

}  // namespace

void Journal::undo(const JournalRecord& r, void* cookie) {
    Journal& self = *static_cast<Journal*>(cookie);
    const char* path = static_cast<const char*>(r.path);
    switch (r.tag) {
    case kJournalValue:
        if (r.root < 3) undoValue(r);
        break;
    case kJournalKeyCreated:
        if (r.root < 3) undoKeyCreated(r);
        break;
    case kJournalKeyDeleted:
        if (r.root < 3) {
            RegKey key;
            key.open(kRoots[r.root], path, false);
        }
        break;
    case kJournalFileCreated:
        if (!DeleteFileA(path) && fileAttributes(path) != INVALID_FILE_ATTRIBUTES)
            scheduleDeletionAtRestart(path);
        break;
    case kJournalFileReplaced: {
        const char* copy = static_cast<const char*>(r.name);
        if (CopyFileA(copy, path, FALSE) || sameContent(copy, path)) {
            DeleteFileA(copy);
        } else {
            // The copy stays where it is rather than be lost, and the run says where.
            self.allPutBack_ = false;
            char sentence[kSentenceCapacity];
            expandMessageInto(sentence, sizeof sentence, txtNotPutBack.text(), path, copy);
            if (self.report_ && appendText(self.report_, self.reportCapacity_, ". "))
                appendText(self.report_, self.reportCapacity_, sentence);
        }
        break;
    }
    case kJournalDirCreated:
        RemoveDirectoryA(path);
        break;
    case kJournalDirRemoved:
        CreateDirectoryA(path, nullptr);
        break;
    }
}

bool Journal::rollBack(char* notPutBack, size_t capacity) {
    allPutBack_ = true;
    report_ = notPutBack;
    reportCapacity_ = capacity;
    replayJournal(records_.data(), records_.size(), undo, this);
    records_.clear();
    report_ = nullptr;
    return allPutBack_;
}

namespace {

void deleteCopy(const JournalRecord& r, void*) {
    if (r.tag == kJournalFileReplaced) DeleteFileA(static_cast<const char*>(r.name));
}

}  // namespace

void Journal::commit() {
    replayJournal(records_.data(), records_.size(), deleteCopy, nullptr);
    records_.clear();
}
