#include "actions/journal.h"

#include "actions/journal_parts.h"
#include "actions/pending.h"
#include "actions/stop_point.h"
#include "actions/restart_deletion.h"
#include "model/catalogue.h"
#include "support/owners.h"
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

// ---- the records ----

namespace {

enum { kSentenceCapacity = 1024 };

const char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

}  // namespace

JournalRecord journalRecordOf(JournalTag tag, unsigned char root, const char* path) {
    JournalRecord r = {};
    r.tag = tag;
    r.root = root;
    r.path = path;
    r.pathSize = static_cast<uint32_t>(lstrlenA(path) + 1);
    return r;
}

Journal::~Journal() { commit(); }

bool journalCopyName(const char* journalPath, unsigned long index, char* buffer,
                     size_t capacity) {
    char number[16];
    wsprintfA(number, ".%lu", index);
    return copyText(buffer, capacity, journalPath) && appendText(buffer, capacity, number);
}

bool Journal::pathFor(const char* owner, char* buffer, size_t capacity) {
    return windowsFolder(buffer, capacity) && appendPathComponent(buffer, capacity, owner) && appendText(buffer, capacity, ".jnl");
}

bool Journal::recoveryProgramFor(const char* journalPath, char* buffer, size_t capacity) {
    return copyText(buffer, capacity, journalPath) && appendText(buffer, capacity, ".exe");
}

namespace {

// The RunOnce value's name: the journal file's own name.
const char* journalFileName(const char* journalPath) {
    const char* name = journalPath;
    for (const char* sep = findSeparator(journalPath, isLeadByte); sep;
         sep = findSeparator(sep + 1, isLeadByte))
        name = sep + 1;
    return name;
}

}  // namespace

bool Journal::registerRecoveryAtRestart(const char* journalPath) {
    char program[kPathCapacity], command[kPathCapacity + 16];
    RegKey key;
    return recoveryProgramFor(journalPath, program, sizeof program) &&
           copyText(command, sizeof command, "\"") &&
           appendText(command, sizeof command, program) &&
           appendText(command, sizeof command, "\" /RECOVER") &&
           key.open(HKEY_LOCAL_MACHINE, kRunOnceKey, false) &&
           key.writeString(journalFileName(journalPath), command);
}

namespace {

// `stops`: between the program's deletion and the value's, as a journal's end has them.
void unregisterRecovery(const char* journalPath, bool stops) {
    char program[kPathCapacity];
    if (Journal::recoveryProgramFor(journalPath, program, sizeof program) &&
        !DeleteFileA(program) && fileAttributes(program) != INVALID_FILE_ATTRIBUTES) {
        // The program running: a recovery that the value started, which Windows has taken
        // away already.
        if (!deletionPending(program)) scheduleDeletionAtRestart(program);
        return;
    }
    if (stops) stopPoint();
    const char* name = journalFileName(journalPath);
    RegKey key;
    if (key.open(HKEY_LOCAL_MACHINE, kRunOnceKey, true) && key.valueExists(name) &&
        key.open(HKEY_LOCAL_MACHINE, kRunOnceKey, false))
        key.deleteValue(name);
}

}  // namespace

void Journal::unregisterRecoveryAtRestart(const char* journalPath) {
    unregisterRecovery(journalPath, false);
}

bool Journal::keepOnDisk(const char* path, const char* owner) {
    size_t headerSize = journalHeaderSize(owner);
    unsigned char header[512];
    if (file_ != INVALID_HANDLE_VALUE || headerSize == 0 || headerSize > sizeof header ||
        !encodeJournalHeader(owner, header, sizeof header) ||
        !copyText(path_, sizeof path_, path))
        return false;
    // Never an existing file: whatever is there is someone else's, or a journal to recover.
    file_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    if (!WriteFile(file_, header, static_cast<DWORD>(headerSize), &written, nullptr) ||
        written != headerSize || !FlushFileBuffers(file_)) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        DeleteFileA(path);
        return false;
    }
    return true;
}



bool Journal::refuse() {
    failed_ = true;
    return false;
}

bool Journal::store(const JournalRecord& record) {
    size_t size = journalRecordSize(record);
    unsigned char* room = size ? records_.grow(size) : nullptr;
    if (!room) return false;
    encodeJournalRecord(record, room, size);
    if (file_ == INVALID_HANDLE_VALUE) return true;
    ++entries_;
    if (groupDepth_ > 0) return true;  // written at the group's end
    return writeGroup(records_.size() - size);
}

namespace {

void countEntry(const JournalRecord&, void* count) { ++*static_cast<unsigned long*>(count); }

void deleteCopyOf(const JournalRecord& r, void*) {
    if (r.tag == kJournalFileReplaced) deleteCopyAside(static_cast<const char*>(r.name));
}

}  // namespace

bool Journal::writeGroup(size_t from) {
    stopPoint();
    // On disk before the changes they cover; a group that does not get there whole is cut
    // off again, so that the file stays a sequence of whole entries.
    const unsigned char* records = records_.data() + from;
    size_t size = records_.size() - from, entrySize = journalEntrySize(size);
    HeapBlock<unsigned char> entry(entrySize ? static_cast<unsigned char*>(heapAlloc(entrySize)) : nullptr);
    // The plain calls: the 9x family has no SetFilePointerEx, and a journal stays small.
    DWORD end = SetFilePointer(file_, 0, nullptr, FILE_CURRENT);
    DWORD written = 0;
    bool stored = entry.get() && frameJournalEntry(records, size, entry.get(), entrySize) &&
                  end != INVALID_SET_FILE_POINTER &&
                  WriteFile(file_, entry.get(), static_cast<DWORD>(entrySize), &written, nullptr) &&
                  written == entrySize && FlushFileBuffers(file_);
    if (stored) {
        ++entriesWritten_;
    } else {
        if (end != INVALID_SET_FILE_POINTER) {
            SetFilePointer(file_, static_cast<LONG>(end), nullptr, FILE_BEGIN);
            SetEndOfFile(file_);
        }
        // Forgotten: none of their changes was made. Their copies go with them.
        unsigned long dropped = 0;
        replayJournal(records, size, countEntry, &dropped);
        replayJournal(records, size, deleteCopyOf, nullptr);
        entries_ -= dropped;
        records_.shrink(size);
    }
    stopPoint();
    return stored;
}

void Journal::beginGroup() {
    if (groupDepth_++ == 0) groupFrom_ = records_.size();
}

bool Journal::endGroup() {
    if (groupDepth_ == 0 || --groupDepth_ > 0) return true;
    if (file_ == INVALID_HANDLE_VALUE || records_.size() == groupFrom_) return true;
    return writeGroup(groupFrom_) || refuse();
}

void Journal::beginRecordingAhead() {
    forgetRecordedAhead();
    beginGroup();
    recordingAhead_ = true;
    failedBefore_ = failed_;
    aheadFrom_ = records_.size();
}

bool Journal::endRecordingAhead(bool refusalsCount) {
    recordingAhead_ = false;
    bool written = endGroup();
    if (!refusalsCount) failed_ = failedBefore_;
    aheadTo_ = written ? records_.size() : aheadFrom_;
    return written;
}

void Journal::forgetRecordedAhead() { aheadFrom_ = aheadTo_ = 0; }

bool Journal::rehearsing() const { return recordingAhead_; }

namespace {

struct SameItem {
    const JournalRecord* wanted;
    bool found;
};

bool sameBytes(const void* a, uint32_t aSize, const void* b, uint32_t bSize) {
    return aSize == bSize && (aSize == 0 || compareBytes(a, b, aSize) == 0);
}

// The same item: a value of the same key and name, a key level, a file, a folder level.
void findSameItem(const JournalRecord& r, void* cookie) {
    SameItem& s = *static_cast<SameItem*>(cookie);
    const JournalRecord& w = *s.wanted;
    bool fileRecord = w.tag == kJournalFileCreated || w.tag == kJournalFileReplaced;
    bool sameKind = fileRecord ? r.tag == kJournalFileCreated || r.tag == kJournalFileReplaced
                               : r.tag == w.tag;
    if (!sameKind || r.root != w.root || !sameBytes(r.path, r.pathSize, w.path, w.pathSize))
        return;
    if (w.tag == kJournalValue &&
        ((r.flags ^ w.flags) & kJournalWideName || !sameBytes(r.name, r.nameSize, w.name, w.nameSize)))
        return;
    s.found = true;
}

}  // namespace

bool Journal::recordedAhead(const JournalRecord& record) {
    if (recordingAhead_ || aheadTo_ <= aheadFrom_) return false;
    SameItem search = {&record, false};
    replayJournal(records_.data() + aheadFrom_, aheadTo_ - aheadFrom_, findSameItem, &search);
    if (search.found) stopPoint();
    return search.found;
}

bool Journal::append(const JournalRecord& record) { return store(record) || refuse(); }

// ---- replay ----

void Journal::undo(const JournalRecord& r, void* cookie) {
    Journal& self = *static_cast<Journal*>(cookie);
    if (self.recovering_) stopPoint();
    const char* path = static_cast<const char*>(r.path);
    switch (r.tag) {
    case kJournalValue:
    case kJournalKeyCreated:
    case kJournalKeyDeleted:
        undoRegistryChange(r);
        break;
    case kJournalFileCreated:
        if (!DeleteFileA(path) && fileAttributes(path) != INVALID_FILE_ATTRIBUTES)
            scheduleDeletionAtRestart(path);
        break;
    case kJournalFileReplaced: {
        const char* copy = static_cast<const char*>(r.name);
        if (!putFileBack(copy, path, r.type)) {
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
    case kJournalCommitted:
    case kJournalUndone:
        break;  // marks of the journal's own end, which a replay never reaches
    }
}

bool Journal::rollBack(char* notPutBack, size_t capacity) {
    allPutBack_ = true;
    report_ = notPutBack;
    reportCapacity_ = capacity;
    replayJournal(records_.data(), records_.size(), undo, this);
    report_ = nullptr;
    finish(kJournalUndone);
    return allPutBack_;
}

namespace {

// After the commit every copy goes (deleteCopyOf); after a replay only those of files put
// back (a file holding its copy's bytes), so that what could not be put back keeps its
// earlier content.
void deleteCopyUndone(const JournalRecord& r, void*) {
    if (r.tag != kJournalFileReplaced) return;
    const char* copy = static_cast<const char*>(r.name);
    if (sameFileContent(copy, static_cast<const char*>(r.path))) deleteCopyAside(copy);
}

// MoveFileEx is missing on the 9x family.
void moveReplacing(const char* from, const char* to) {
    DeleteFileA(to);
    MoveFileA(from, to);
}

// Calls `each` with the number and the full name of every copy aside of the journal at
// `path` ("<path>.<number>").
template <typename Each>
void forEachCopy(const char* path, Each each) {
    char pattern[MAX_PATH], folder[MAX_PATH];
    if (!copyText(pattern, sizeof pattern, path) || !appendText(pattern, sizeof pattern, ".*") ||
        !copyText(folder, sizeof folder, path))
        return;
    char* name = folder;
    for (const char* sep = findSeparator(folder, isLeadByte); sep;
         sep = findSeparator(sep + 1, isLeadByte))
        name = const_cast<char*>(sep) + 1;
    *name = '\0';
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    size_t stem = lstrlenA(path) - (name - folder);
    do {
        const char* suffix = found.cFileName + stem;
        if (lstrlenA(found.cFileName) <= static_cast<int>(stem) + 1 || *suffix != '.') continue;
        bool digits = lstrlenA(suffix + 1) <= 9;
        unsigned long number = 0;
        for (const char* d = suffix + 1; digits && *d; ++d) {
            digits = *d >= '0' && *d <= '9';
            number = number * 10 + static_cast<unsigned long>(*d - '0');
        }
        char full[MAX_PATH];
        if (digits && copyText(full, sizeof full, folder) &&
            appendText(full, sizeof full, found.cFileName))
            each(number, full, suffix);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// The copies of a damaged journal, kept with it under its new name, so that the next
// journal's copies never take their names.
void keepCopiesAside(const char* path, const char* aside) {
    forEachCopy(path, [aside](unsigned long, const char* copy, const char* suffix) {
        char to[MAX_PATH];
        if (copyText(to, sizeof to, aside) && appendText(to, sizeof to, suffix))
            moveReplacing(copy, to);
    });
}

// Copies made for records that never reached the disk, numbered from the whole records on:
// a stop came before their group was written.
void deleteOrphanCopies(const char* path, unsigned long whole) {
    forEachCopy(path, [whole](unsigned long number, const char* copy, const char*) {
        if (number >= whole) deleteCopyAside(copy);
    });
}

// Appends the end mark to a journal file and lets it reach the disk.
bool markJournal(HANDLE file, JournalTag how) {
    JournalRecord r = journalRecordOf(how, 0, "");
    unsigned char record[64], entry[64 + kJournalEntryOverhead];
    size_t size = journalRecordSize(r);
    DWORD written = 0;
    return encodeJournalRecord(r, record, sizeof record) &&
           frameJournalEntry(record, size, entry, sizeof entry) &&
           SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
           WriteFile(file, entry, static_cast<DWORD>(journalEntrySize(size)), &written, nullptr) &&
           written == journalEntrySize(size) && FlushFileBuffers(file);
}

}  // namespace

// One step: the end mark reaches the disk, and from then on a recovery only finishes what
// follows (the copies and the file going), whichever way the run ended.
void Journal::finish(JournalTag how) {
    if (file_ != INVALID_HANDLE_VALUE) {
        stopPoint();
        markJournal(file_, how);
        stopPoint();
    }
    replayJournal(records_.data(), records_.size(),
                  how == kJournalCommitted ? deleteCopyOf : deleteCopyUndone, nullptr);
    records_.clear();
    forgetRecordedAhead();
    if (file_ != INVALID_HANDLE_VALUE) {
        stopPoint();
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        DeleteFileA(path_);
        stopPoint();
        unregisterRecovery(path_, true);
    }
}

void Journal::commit() { finish(kJournalCommitted); }

JournalRecovery Journal::recover(const char* path, const char* owner, char* reason,
                                 size_t capacity) {
    if (capacity) reason[0] = '\0';
    FileHandle file(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        if (fileAttributes(path) != INVALID_FILE_ATTRIBUTES) return kJournalLeftForeign;
        // A run stopped before its journal was made, or after it went.
        unregisterRecoveryAtRestart(path);
        return kJournalNone;
    }
    DWORD high = 0, size = GetFileSize(file.get(), &high), read = 0;
    HeapBlock<unsigned char> owned(size != INVALID_FILE_SIZE && high == 0 && size < 0x40000000
                                       ? static_cast<unsigned char*>(heapAlloc(size + 1))
                                       : nullptr);
    unsigned char* data = owned.get();
    if (!data || !ReadFile(file.get(), data, size, &read, nullptr) || read != size)
        return kJournalLeftForeign;
    JournalFileView view = readJournalFile(data, read, owner);
    JournalRecovery outcome = kJournalRolledBack;
    if (view.state == kJournalFileUnstarted) {
        outcome = kJournalNone;
    } else if (view.state != kJournalFileOurs) {
        outcome = view.state == kJournalFileNewer ? kJournalLeftNewer : kJournalLeftForeign;
    } else if (view.lastTag == kJournalCommitted) {
        outcome = kJournalCommitFinished;
        replayJournalEntries(data, view.replayFrom, view.replayTo, deleteCopyOf, nullptr);
        stopPoint();
    } else {
        Journal replay;  // for its report; holds no records of its own
        replay.recovering_ = true;
        replay.report_ = reason;
        replay.reportCapacity_ = capacity;
        if (!view.damaged) {
            // Copies made just before a stop, whose records never reached the disk, carry
            // the numbers the next records would have had.
            unsigned long whole = 0;
            replayJournalEntries(data, view.replayFrom, view.replayTo, countEntry, &whole);
            deleteOrphanCopies(path, whole);
        }
        if (view.lastTag != kJournalUndone)
            replayJournalEntries(data, view.replayFrom, view.replayTo, undo, &replay);
        if (view.damaged) {
            outcome = kJournalStoppedDamaged;
        } else {
            // Replayed: a recovery stopped from here on only deletes the copies again.
            stopPoint();
            markJournal(file.get(), kJournalUndone);
            stopPoint();
            replayJournalEntries(data, view.replayFrom, view.replayTo, deleteCopyUndone, nullptr);
            stopPoint();
        }
    }
    // Closed before the file is moved aside or deleted.
    file.close();
    if (outcome == kJournalStoppedDamaged) {
        char aside[MAX_PATH] = "";
        if (copyText(aside, sizeof aside, path) && appendText(aside, sizeof aside, ".damaged")) {
            moveReplacing(path, aside);
            keepCopiesAside(path, aside);
        }
        char sentence[kSentenceCapacity];
        wsprintfA(sentence, ". The journal %s is damaged at byte %lu; it was replayed back to there and kept as %s",
                  path, static_cast<unsigned long>(view.damagedAt), aside);
        if (capacity) appendText(reason, capacity, sentence);
        unregisterRecoveryAtRestart(path);
    } else if (outcome == kJournalRolledBack || outcome == kJournalCommitFinished ||
               outcome == kJournalNone) {
        DeleteFileA(path);
        stopPoint();
        unregisterRecovery(path, true);
    }
    return outcome;
}
