#include "actions/journal.h"

#include "actions/journal_parts.h"
#include "registry/regkey.h"
#include "support/owners.h"
#include "support/paths.h"
#include "support/paths_rules.h"
#include "support/text.h"

// ---- recording ----

namespace {

enum { kKeyPathCapacity = 1024, kNameCapacity = 1024 };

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

size_t wideBytes(const wchar_t* text) { return (lstrlenW(text) + 1) * sizeof(wchar_t); }

}  // namespace

bool Journal::keyOpening(HKEY root, const char* path) {
    unsigned char number;
    if (!rootNumber(root, &number)) return refuse();
    if (keyThere(root, path)) return true;
    // Every level from the first missing one down is the run's, shallowest first, in one
    // group.
    char level[kKeyPathCapacity];
    if (!copyText(level, sizeof level, path)) return refuse();
    bool missing = false, recorded = true;
    beginGroup();
    for (const char* sep = findSeparator(level, isLeadByte); recorded;
         sep = findSeparator(sep + 1, isLeadByte)) {
        char* cut = const_cast<char*>(sep);
        if (cut) *cut = '\0';
        if (level[0] && (missing || !keyThere(root, level))) {
            missing = true;
            JournalRecord r = journalRecordOf(kJournalKeyCreated, number, level);
            recorded = recordedAhead(r) || append(r);
        }
        if (!cut) break;
        *cut = '\\';
    }
    return endGroup() && recorded;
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
    HeapBlock<unsigned char> data(static_cast<unsigned char*>(heapAlloc(longestData + 2)));
    if (!data.get()) return refuse();
    bool recorded = true;
    beginGroup();  // its values and the key
    char name[kNameCapacity];
    DWORD type = 0, size = longestData + 2, i = 0;
    for (; recorded && key.enumValue(i, name, sizeof name, &type, data.get(), &size);
         ++i, size = longestData + 2) {
        JournalRecord r = journalRecordOf(kJournalValue, number, path);
        r.flags = kJournalExisted;
        r.type = type;
        r.name = name;
        r.nameSize = static_cast<uint32_t>(lstrlenA(name) + 1);
        r.data = data.get();
        r.dataSize = size;
        recorded = append(r);
    }
    // A value that could not be read (or one added meanwhile) would be lost: not deleted.
    if (recorded && i != values) recorded = refuse();
    recorded = recorded && append(journalRecordOf(kJournalKeyDeleted, number, path));
    return endGroup() && recorded;
}

bool Journal::valueChanging(HKEY root, const char* path, HKEY key, const char* name,
                            const wchar_t* wideName) {
    unsigned char number;
    if (!rootNumber(root, &number)) return refuse();
    JournalRecord r = journalRecordOf(kJournalValue, number, path);
    if (wideName) {
        r.flags = kJournalWideName;
        r.name = wideName;
        r.nameSize = static_cast<uint32_t>(wideBytes(wideName));
    } else {
        if (!name) name = "";
        r.name = name;
        r.nameSize = static_cast<uint32_t>(lstrlenA(name) + 1);
    }
    if (recordedAhead(r)) return true;
    // A key not there yet (recording ahead): the value is absent.
    if (!key) return append(r);
    // Its prior data, read whole; another program may change it meanwhile, so the size is
    // asked again when it grew.
    HeapBlock<unsigned char> data;
    LONG status = ERROR_MORE_DATA;
    DWORD type = 0, size = 0;
    for (int attempt = 0; attempt < 8 && status == ERROR_MORE_DATA; ++attempt) {
        data.reset();
        size = 0;
        status = wideName ? RegQueryValueExW(key, wideName, nullptr, &type, nullptr, &size)
                          : RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS) break;
        data.reset(static_cast<unsigned char*>(heapAlloc(size + 2)));
        if (!data.get()) return refuse();
        status = wideName ? RegQueryValueExW(key, wideName, nullptr, &type, data.get(), &size)
                          : RegQueryValueExA(key, name, nullptr, &type, data.get(), &size);
    }
    bool recorded;
    if (status == ERROR_FILE_NOT_FOUND) {
        recorded = append(r);
    } else if (status == ERROR_SUCCESS) {
        r.flags |= kJournalExisted;
        r.type = type;
        r.data = data.get();
        r.dataSize = size;
        recorded = append(r);
    } else {
        recorded = refuse();
    }
    return recorded;
}

// ---- replay ----

namespace {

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

void undoRegistryChange(const JournalRecord& r) {
    if (r.root >= 3) return;
    switch (r.tag) {
    case kJournalValue:
        undoValue(r);
        break;
    case kJournalKeyCreated:
        undoKeyCreated(r);
        break;
    case kJournalKeyDeleted: {
        RegKey key;
        key.open(kRoots[r.root], static_cast<const char*>(r.path), false);
        break;
    }
    default:
        break;
    }
}
