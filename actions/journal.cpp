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
        if (!putFileBack(copy, path)) {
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
