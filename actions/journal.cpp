#include "actions/journal.h"

#include "actions/journal_parts.h"
#include "actions/removal.h"
#include "model/catalogue.h"
#include "support/paths.h"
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

bool Journal::pathFor(const char* owner, char* buffer, size_t capacity) {
    char folder[MAX_PATH];
    UINT n = GetWindowsDirectoryA(folder, sizeof folder);
    return n != 0 && n < sizeof folder && copyText(buffer, capacity, folder) &&
           appendPathComponent(buffer, capacity, owner) && appendText(buffer, capacity, ".jnl");
}

bool Journal::keepOnDisk(const char* path, const char* owner) {
    size_t headerSize = journalHeaderSize(owner);
    unsigned char header[512];
    if (file_ != INVALID_HANDLE_VALUE || headerSize == 0 || headerSize > sizeof header ||
        !encodeJournalHeader(owner, header, sizeof header) ||
        !copyText(path_, sizeof path_, path) || !copyText(copyFolder_, sizeof copyFolder_, path))
        return false;
    char* slash = nullptr;
    for (char* p = copyFolder_; *p; p = CharNextA(p))
        if (*p == '\\') slash = p;
    if (!slash) return false;
    *slash = '\0';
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

bool Journal::flush() {
    if (!unflushed_) return true;
    unflushed_ = false;
    return FlushFileBuffers(file_) != 0;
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
    // On disk before the change it covers; a record that does not get there whole is cut
    // off again, so that the file stays a sequence of whole entries.
    size_t entrySize = journalEntrySize(size);
    unsigned char* entry = entrySize ? static_cast<unsigned char*>(heapAlloc(entrySize)) : nullptr;
    LARGE_INTEGER zero = {}, end = {};
    DWORD written = 0;
    bool stored = entry && frameJournalEntry(room, size, entry, entrySize) &&
                  SetFilePointerEx(file_, zero, &end, FILE_CURRENT) &&
                  WriteFile(file_, entry, static_cast<DWORD>(entrySize), &written, nullptr) &&
                  written == entrySize && FlushFileBuffers(file_);
    heapFree(entry);
    if (!stored) {
        if (end.QuadPart) {
            SetFilePointerEx(file_, end, nullptr, FILE_BEGIN);
            SetEndOfFile(file_);
        }
        records_.shrink(size);
    }
    return stored;
}

bool Journal::append(const JournalRecord& record) { return store(record) || refuse(); }

// ---- replay ----

void Journal::undo(const JournalRecord& r, void* cookie) {
    Journal& self = *static_cast<Journal*>(cookie);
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

// After the commit every copy goes; after a replay only those of files put back (a file
// holding its copy's bytes), so that what could not be put back keeps its earlier content.
void deleteCopyCommitted(const JournalRecord& r, void*) {
    if (r.tag == kJournalFileReplaced) deleteCopyAside(static_cast<const char*>(r.name));
}

void deleteCopyUndone(const JournalRecord& r, void*) {
    if (r.tag != kJournalFileReplaced) return;
    const char* copy = static_cast<const char*>(r.name);
    if (sameFileContent(copy, static_cast<const char*>(r.path))) deleteCopyAside(copy);
}

// Appends the end mark to a journal file and lets it reach the disk.
bool markJournal(HANDLE file, JournalTag how) {
    JournalRecord r = journalRecordOf(how, 0, "");
    unsigned char record[64], entry[64 + kJournalEntryOverhead];
    size_t size = journalRecordSize(r);
    DWORD written = 0;
    LARGE_INTEGER zero = {};
    return encodeJournalRecord(r, record, sizeof record) &&
           frameJournalEntry(record, size, entry, sizeof entry) &&
           SetFilePointerEx(file, zero, nullptr, FILE_END) &&
           WriteFile(file, entry, static_cast<DWORD>(journalEntrySize(size)), &written, nullptr) &&
           written == journalEntrySize(size) && FlushFileBuffers(file);
}

}  // namespace

// One step: the end mark reaches the disk, and from then on a recovery only finishes what
// follows (the copies and the file going), whichever way the run ended.
void Journal::finish(JournalTag how) {
    if (file_ != INVALID_HANDLE_VALUE) markJournal(file_, how);
    replayJournal(records_.data(), records_.size(),
                  how == kJournalCommitted ? deleteCopyCommitted : deleteCopyUndone, nullptr);
    records_.clear();
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        DeleteFileA(path_);
    }
}

void Journal::commit() { finish(kJournalCommitted); }

JournalRecovery Journal::recover(const char* path, const char* owner, char* reason,
                                 size_t capacity) {
    if (capacity) reason[0] = '\0';
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return fileAttributes(path) == INVALID_FILE_ATTRIBUTES ? kJournalNone : kJournalLeftForeign;
    LARGE_INTEGER size = {};
    unsigned char* data = nullptr;
    DWORD read = 0;
    bool loaded = GetFileSizeEx(file, &size) && size.QuadPart < 0x40000000 &&
                  (data = static_cast<unsigned char*>(heapAlloc(size.LowPart + 1))) != nullptr &&
                  ReadFile(file, data, size.LowPart, &read, nullptr) && read == size.LowPart;
    if (!loaded) {
        CloseHandle(file);
        heapFree(data);
        return kJournalLeftForeign;
    }
    JournalFileView view = readJournalFile(data, read, owner);
    JournalRecovery outcome = kJournalRolledBack;
    if (view.state != kJournalFileOurs) {
        outcome = view.state == kJournalFileNewer ? kJournalLeftNewer : kJournalLeftForeign;
    } else if (view.lastTag == kJournalCommitted) {
        outcome = kJournalCommitFinished;
        replayJournalEntries(data, view.replayFrom, view.replayTo, deleteCopyCommitted, nullptr);
    } else {
        Journal replay;  // for its report; holds no records of its own
        replay.report_ = reason;
        replay.reportCapacity_ = capacity;
        if (view.lastTag != kJournalUndone)
            replayJournalEntries(data, view.replayFrom, view.replayTo, undo, &replay);
        if (view.damaged) {
            outcome = kJournalStoppedDamaged;
        } else {
            // Replayed: a recovery stopped from here on only deletes the copies again.
            markJournal(file, kJournalUndone);
            replayJournalEntries(data, view.replayFrom, view.replayTo, deleteCopyUndone, nullptr);
        }
    }
    CloseHandle(file);
    heapFree(data);
    if (outcome == kJournalStoppedDamaged) {
        char aside[MAX_PATH] = "";
        if (copyText(aside, sizeof aside, path) && appendText(aside, sizeof aside, ".damaged"))
            MoveFileExA(path, aside, MOVEFILE_REPLACE_EXISTING);
        char sentence[kSentenceCapacity];
        wsprintfA(sentence, ". The journal %s is damaged at byte %lu; it was replayed back to there and kept as %s",
                  path, static_cast<unsigned long>(view.damagedAt), aside);
        if (capacity) appendText(reason, capacity, sentence);
    } else if (outcome == kJournalRolledBack || outcome == kJournalCommitFinished) {
        DeleteFileA(path);
    }
    return outcome;
}
