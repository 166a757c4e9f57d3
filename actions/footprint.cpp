#include "actions/footprint.h"

#include "actions/findmenu.h"
#include "actions/installpath.h"
#include "actions/removal.h"
#include "actions/uninstallentry.h"
#include "model/context.h"
#include "support/paths.h"
#include "support/pathscan.h"
#include "support/system.h"
#include "support/text.h"

enum { kKeyPathCapacity = 1024, kNameCapacity = 1024, kMaxDepth = 32 };

// ---- ByteList ----

ByteList::~ByteList() { heapFree(data_); }

bool ByteList::append(const void* bytes, size_t count) {
    if (size_ + count > capacity_) {
        size_t wanted = capacity_ ? capacity_ * 2 : 4096;
        while (wanted < size_ + count) wanted *= 2;
        unsigned char* grown = static_cast<unsigned char*>(heapAlloc(wanted));
        if (!grown) return false;
        copyBytes(grown, data_, size_);
        heapFree(data_);
        data_ = grown;
        capacity_ = wanted;
    }
    copyBytes(data_ + size_, bytes, count);
    size_ += count;
    return true;
}

// ---- the registry record ----
//
// A sequence of scopes. Each starts with a scope entry (its location kind, path, the value it
// is limited to or none, and whether it existed); a tree scope that existed is followed by one
// entry per key (path relative to the scope, "" for the scope itself) and per value (key,
// name, type, data). The record ends where the list ends.

namespace {

enum Tag : unsigned char { kScope = 'S', kKey = 'K', kValue = 'V' };

struct Entry {
    Tag tag;
    RegLocation kind;   // scope
    bool existed;       // scope
    bool singleValue;   // scope: only `name` is recorded
    const char* path;   // scope: its path; key and value: relative to the scope
    const char* name;   // value, single-value scope
    DWORD type;
    const unsigned char* data;
    DWORD size;
};

bool appendName(ByteList& list, const char* text) {
    return list.append(text, lstrlenA(text) + 1);
}

bool appendDword(ByteList& list, DWORD value) { return list.append(&value, sizeof value); }

// Reads the entry at `*at`; false at the end or on damage.
bool readEntry(const ByteList& list, size_t* at, Entry* e) {
    const unsigned char* p = list.data() + *at;
    const unsigned char* end = list.data() + list.size();
    if (p >= end) return false;
    auto text = [&](const char** out) {
        const unsigned char* start = p;
        while (p < end && *p) ++p;
        if (p == end) return false;
        ++p;
        *out = reinterpret_cast<const char*>(start);
        return true;
    };
    auto dword = [&](DWORD* out) {
        if (end - p < 4) return false;
        copyBytes(out, p, 4);
        p += 4;
        return true;
    };
    e->tag = static_cast<Tag>(*p++);
    e->name = "";
    e->data = nullptr;
    e->size = 0;
    switch (e->tag) {
    case kScope: {
        if (end - p < 3) return false;
        e->kind = static_cast<RegLocation>(*p++);
        e->existed = *p++ != 0;
        e->singleValue = *p++ != 0;
        if (!text(&e->path) || !text(&e->name)) return false;
        break;
    }
    case kKey:
        if (!text(&e->path)) return false;
        break;
    case kValue:
        if (!text(&e->path) || !text(&e->name) || !dword(&e->type) || !dword(&e->size) ||
            static_cast<size_t>(end - p) < e->size)
            return false;
        e->data = p;
        p += e->size;
        break;
    default:
        return false;
    }
    *at = static_cast<size_t>(p - list.data());
    return true;
}

bool joinKeyPath(char* out, const char* parent, const char* name) {
    if (!copyText(out, kKeyPathCapacity, parent)) return false;
    if (!*parent) return copyText(out, kKeyPathCapacity, name);
    return appendText(out, kKeyPathCapacity, "\\") && appendText(out, kKeyPathCapacity, name);
}

bool keyExists(RegLocation kind, const char* path) {
    RegKey key("");
    return key.open(kind, path, true);
}

// Names of a key's subkeys, as one NUL-separated list: taken whole before any is changed,
// since deleting or making keys renumbers the enumeration.
bool listSubkeys(RegKey& key, ByteList& names) {
    char name[kNameCapacity];
    for (DWORD i = 0; key.enumSubkeyName(i, name, sizeof name); ++i)
        if (!appendName(names, name)) return false;
    return true;
}

// Calls `each` with every name of a NUL-separated list.
template <typename Fn>
void forEachName(const ByteList& names, Fn each) {
    for (size_t at = 0; at < names.size();) {
        const char* name = reinterpret_cast<const char*>(names.data() + at);
        at += lstrlenA(name) + 1;
        each(name);
    }
}

// The values of an open key, each read whole in one call by its index (a name that the
// ANSI call cannot render would not be found again by name).
struct ValueData {
    char name[kNameCapacity];
    DWORD type;
    unsigned char* data;
    DWORD size;
    explicit ValueData(RegKey& key) : type(0), data(nullptr), size(0), key_(key), longest_(0) {
        name[0] = '\0';
        DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0;
        key.queryInfo(&subkeys, &longestSubkey, &values, &longestName, &longest_);
    }
    ~ValueData() { heapFree(data); }
    ValueData(const ValueData&) = delete;
    ValueData& operator=(const ValueData&) = delete;

    bool read(DWORD index) {
        heapFree(data);
        size = longest_ + 2;
        data = static_cast<unsigned char*>(heapAlloc(size));
        return data && key_.enumValue(index, name, sizeof name, &type, data, &size);
    }
    // Appends the value to the record as belonging to the key at `relative`.
    bool appendTo(ByteList& list, const char* relative) const {
        return list.append("V", 1) && appendName(list, relative) && appendName(list, name) &&
               appendDword(list, type) && appendDword(list, size) && list.append(data, size);
    }

private:
    RegKey& key_;
    DWORD longest_;
};

bool recordTree(ByteList& list, RegLocation kind, const char* scope, const char* relative,
                int depth) {
    if (depth > kMaxDepth) return true;
    char path[kKeyPathCapacity];
    if (!joinKeyPath(path, scope, relative)) return true;
    RegKey key("");
    if (!key.open(kind, path, true)) return true;  // unreadable: it stays as it is anyway
    if (!list.append("K", 1) || !appendName(list, relative)) return false;
    ValueData value(key);
    for (DWORD i = 0; value.read(i); ++i)
        if (!value.appendTo(list, relative)) return false;
    ByteList names;
    if (!listSubkeys(key, names)) return false;
    key.close();
    bool whole = true;
    forEachName(names, [&](const char* name) {
        char child[kKeyPathCapacity];
        if (whole && joinKeyPath(child, relative, name))
            whole = recordTree(list, kind, scope, child, depth + 1);
    });
    return whole;
}

// Deletes a key the run made, with everything below it, deepest keys first.
void deleteTree(RegLocation kind, const char* path, int depth) {
    if (depth > kMaxDepth) return;
    RegKey key("");
    if (!key.open(kind, path, true)) return;
    ByteList names;
    listSubkeys(key, names);
    key.close();
    forEachName(names, [&](const char* name) {
        char child[kKeyPathCapacity];
        if (joinKeyPath(child, path, name)) deleteTree(kind, child, depth + 1);
    });
    key.deleteKey(kind, path);
}

// The scope's recorded entries, looked up by key and value.
class ScopeRecord {
public:
    ScopeRecord(const ByteList& list, size_t first, size_t end)
        : list_(list), first_(first), end_(end) {}

    bool hasKey(const char* relative) const {
        Entry e;
        for (size_t at = first_; at < end_ && readEntry(list_, &at, &e);)
            if (e.tag == kKey && lstrcmpiA(e.path, relative) == 0) return true;
        return false;
    }
    bool findValue(const char* relative, const char* name, Entry* found) const {
        for (size_t at = first_; at < end_ && readEntry(list_, &at, found);)
            if (found->tag == kValue && lstrcmpiA(found->path, relative) == 0 &&
                lstrcmpiA(found->name, name) == 0)
                return true;
        return false;
    }
    // Calls `each` for every recorded key directly below `relative`, and every value of it.
    template <typename KeyFn, typename ValueFn>
    void children(const char* relative, KeyFn eachKey, ValueFn eachValue) const {
        size_t length = lstrlenA(relative);
        Entry e;
        for (size_t at = first_; at < end_ && readEntry(list_, &at, &e);) {
            if (e.tag == kValue && lstrcmpiA(e.path, relative) == 0) eachValue(e);
            if (e.tag != kKey) continue;
            const char* rest = e.path;
            if (length) {
                if (compareNoCase(e.path, relative, length) != 0 || e.path[length] != '\\')
                    continue;
                rest = e.path + length + 1;
            }
            if (*rest && !findSeparator(rest, isLeadByte)) eachKey(e.path);
        }
    }

private:
    const ByteList& list_;
    size_t first_, end_;
};

bool sameData(const Entry& e, DWORD type, const unsigned char* data, DWORD size) {
    return e.type == type && e.size == size && compareBytes(e.data, data, size) == 0;
}

// Gives one key and everything below it back its recorded state, touching only what differs.
void restoreTree(const ScopeRecord& record, RegLocation kind, const char* scope,
                 const char* relative, int depth) {
    if (depth > kMaxDepth) return;
    char path[kKeyPathCapacity];
    if (!joinKeyPath(path, scope, relative)) return;
    RegKey key("");
    if (!key.open(kind, path, false)) return;

    // Values: what the run added goes, what it changed gets its old data.
    ByteList unknown;
    ValueData value(key);
    for (DWORD i = 0; value.read(i); ++i) {
        Entry recorded;
        if (!record.findValue(relative, value.name, &recorded)) {
            appendName(unknown, value.name);
        } else if (!sameData(recorded, value.type, value.data, value.size)) {
            key.writeValue(recorded.name, recorded.type, recorded.data, recorded.size);
        }
    }
    forEachName(unknown, [&](const char* name) { key.deleteValue(name); });
    // Values the run deleted come back.
    record.children(
        relative, [](const char*) {},
        [&](const Entry& e) {
            if (!key.valueExists(e.name)) key.writeValue(e.name, e.type, e.data, e.size);
        });

    // Keys: the run's own go, recorded ones are restored (made again when deleted).
    ByteList names;
    listSubkeys(key, names);
    key.close();
    forEachName(names, [&](const char* name) {
        char child[kKeyPathCapacity], childPath[kKeyPathCapacity];
        if (joinKeyPath(child, relative, name) && !record.hasKey(child) &&
            joinKeyPath(childPath, scope, child))
            deleteTree(kind, childPath, 0);
    });
    record.children(
        relative,
        [&](const char* child) { restoreTree(record, kind, scope, child, depth + 1); },
        [](const Entry&) {});
}

// The highest level of `path` that does not exist yet, so that a tree the run makes from
// there is recorded as absent and removed whole; `path` itself when it exists.
void scopeStart(RegLocation kind, const char* path, char* scope, bool* existed) {
    copyText(scope, kKeyPathCapacity, path);
    *existed = keyExists(kind, path);
    if (*existed) return;
    char prefix[kKeyPathCapacity];
    copyText(prefix, sizeof prefix, path);
    for (const char* sep = findSeparator(prefix, isLeadByte); sep;
         sep = findSeparator(sep + 1, isLeadByte)) {
        char* cut = const_cast<char*>(sep);
        *cut = '\0';
        bool there = keyExists(kind, prefix);
        if (!there) {
            copyText(scope, kKeyPathCapacity, prefix);
            return;
        }
        *cut = '\\';
    }
}

}  // namespace

// ---- Footprint ----

struct Footprint::FileRecord {
    char path[kPathCapacity];
    char copy[kPathCapacity];  // where the old content waits; "" for a file the run creates
};

Footprint::Footprint()
    : files_(nullptr), fileCount_(0), createdDirectories_(nullptr), createdSize_(0) {}

Footprint::~Footprint() { discard(); }

bool Footprint::addScope(RegLocation kind, const char* path, const char* valueName) {
    char scope[kKeyPathCapacity];
    bool existed;
    if (valueName) {
        copyText(scope, sizeof scope, path);
        existed = keyExists(kind, path);
    } else {
        scopeStart(kind, path, scope, &existed);
    }
    unsigned char header[4] = {kScope, kind, existed, valueName != nullptr};
    if (!registry_.append(header, sizeof header) || !appendName(registry_, scope) ||
        !appendName(registry_, valueName ? valueName : ""))
        return false;
    if (!existed) return true;
    if (!valueName) return recordTree(registry_, kind, scope, "", 0);
    RegKey key("");
    if (!key.open(kind, scope, true)) return true;
    ValueData value(key);
    for (DWORD i = 0; value.read(i); ++i)
        if (lstrcmpiA(value.name, valueName) == 0) return value.appendTo(registry_, "");
    return true;
}

bool Footprint::recordRegistry(const SetupContext& context) {
    registry_.clear();
    bool whole = addScope(CurrentUser, "Software\\DodazuVoze", nullptr) &&
                 addScope(LocalMachine, "Software\\DodazuVoze", nullptr) &&
                 addScope(LocalMachine, kFindExtensionsKey, nullptr) &&
                 addScope(ClassesRoot, kFindMenuClassKey, nullptr) &&
                 addScope(LocalMachine, kApprovedExtensionsKey, kFindMenuClassId);
    for (unsigned i = 0; whole && i < context.productCount; ++i) {
        if (!context.selected[i]) continue;
        const ProductRecord& product = context.products[i];
        char path[kKeyPathCapacity];
        whole = copyText(path, sizeof path, kUninstallKey) && appendText(path, sizeof path, "\\") &&
                appendText(path, sizeof path, product.productName) &&
                addScope(LocalMachine, path, nullptr) &&
                copyText(path, sizeof path, ".") &&
                appendText(path, sizeof path, product.productName) &&
                appendText(path, sizeof path, "Search") && addScope(ClassesRoot, path, nullptr) &&
                appendText(path, sizeof path, "File") &&
                addScope(ClassesRoot, path + 1, nullptr);  // the type, without the dot
    }
    return whole;
}

void Footprint::restoreRegistry() {
    size_t at = 0;
    Entry scope;
    while (at < registry_.size() && readEntry(registry_, &at, &scope) && scope.tag == kScope) {
        // The scope's own entries run up to the next scope.
        size_t first = at, end = at;
        Entry e;
        for (size_t next = at; readEntry(registry_, &next, &e) && e.tag != kScope;) end = next;
        at = end;
        ScopeRecord record(registry_, first, end);

        if (scope.singleValue) {
            Entry value;
            RegKey key("");
            if (record.findValue("", scope.name, &value)) {
                if (key.open(scope.kind, scope.path, false))
                    key.writeValue(value.name, value.type, value.data, value.size);
            } else if (key.open(scope.kind, scope.path, true)) {
                key.close();
                if (key.open(scope.kind, scope.path, false)) key.deleteValue(scope.name);
                DWORD subkeys = 1, longest = 0, values = 1, name = 0, data = 0;
                key.queryInfo(&subkeys, &longest, &values, &name, &data);
                key.close();
                // A key made for this value alone goes with it.
                if (!scope.existed && subkeys == 0 && values == 0)
                    key.deleteKey(scope.kind, scope.path);
            }
        } else if (!scope.existed) {
            deleteTree(scope.kind, scope.path, 0);
        } else {
            restoreTree(record, scope.kind, scope.path, "", 0);
        }
    }
}

bool Footprint::recordFile(const char* path) {
    for (unsigned i = 0; i < fileCount_; ++i)
        if (lstrcmpiA(files_[i].path, path) == 0) return true;
    FileRecord* grown = static_cast<FileRecord*>(heapAlloc(sizeof(FileRecord) * (fileCount_ + 1)));
    if (!grown) return false;
    copyBytes(grown, files_, sizeof(FileRecord) * fileCount_);
    FileRecord& r = grown[fileCount_];
    if (!copyText(r.path, sizeof r.path, path)) {
        heapFree(grown);
        return false;
    }
    DWORD attributes = fileAttributes(path);
    // A directory of that name is someone else's: never written, never deleted.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        heapFree(grown);
        return false;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // The old content waits in a temporary file of ours until the run has ended.
        char temp[kPathCapacity];
        DWORD n = GetTempPathA(sizeof temp, temp);
        bool saved = n != 0 && n < sizeof temp && GetTempFileNameA(temp, "QK", 0, r.copy) &&
                     CopyFileA(path, r.copy, FALSE);
        if (!saved) {
            if (r.copy[0]) DeleteFileA(r.copy);
            heapFree(grown);
            return false;
        }
    }
    heapFree(files_);
    files_ = grown;
    ++fileCount_;
    return true;
}

void Footprint::recordDirectory(const char* path) {
    char work[kPathCapacity];
    if (!copyText(work, sizeof work, path)) return;
    // The levels below the drive or share, shallowest first; each missing one is the run's.
    const char* level = work;
    if (work[0] == '\\' && work[1] == '\\') {
        const char* server = findSeparator(work + 2, isLeadByte);
        if (!server) return;
        const char* share = findSeparator(server + 1, isLeadByte);
        if (!share) return;
        level = share + 1;
    } else if (work[0] && work[1] == ':' && work[2] == '\\') {
        level = work + 3;
    } else {
        return;
    }
    for (;;) {
        const char* sep = findSeparator(level, isLeadByte);
        char saved = 0;
        if (sep) {
            saved = *sep;
            *const_cast<char*>(sep) = '\0';
        }
        if (*level && fileAttributes(work) == INVALID_FILE_ATTRIBUTES) {
            size_t length = lstrlenA(work) + 1;
            char* grown = static_cast<char*>(heapAlloc(createdSize_ + length));
            if (!grown) return;
            copyBytes(grown, createdDirectories_, createdSize_);
            copyBytes(grown + createdSize_, work, length);
            heapFree(createdDirectories_);
            createdDirectories_ = grown;
            createdSize_ += length;
        }
        if (!sep) return;
        *const_cast<char*>(sep) = saved;
        level = sep + 1;
    }
}

void Footprint::restoreFiles() {
    for (unsigned i = fileCount_; i-- > 0;) {
        FileRecord& r = files_[i];
        if (r.copy[0]) {
            // A copy that cannot be put back stays where it is rather than be lost.
            if (CopyFileA(r.copy, r.path, FALSE)) {
                DeleteFileA(r.copy);
                r.copy[0] = '\0';
            }
        } else if (!DeleteFileA(r.path) && fileAttributes(r.path) != INVALID_FILE_ATTRIBUTES) {
            scheduleDeletionAtRestart(r.path);
        }
    }
    fileCount_ = 0;
    // Deepest first: a directory the run made goes once it is empty again.
    for (size_t end = createdSize_; end > 0;) {
        size_t start = end - 1;
        while (start > 0 && createdDirectories_[start - 1] != '\0') --start;
        RemoveDirectoryA(createdDirectories_ + start);
        end = start;
    }
    createdSize_ = 0;
}

void Footprint::restore() {
    restoreRegistry();
    restoreFiles();
    discard();
}

void Footprint::discard() {
    for (unsigned i = 0; i < fileCount_; ++i)
        if (files_[i].copy[0]) DeleteFileA(files_[i].copy);
    heapFree(files_);
    files_ = nullptr;
    fileCount_ = 0;
    heapFree(createdDirectories_);
    createdDirectories_ = nullptr;
    createdSize_ = 0;
    registry_.clear();
}
