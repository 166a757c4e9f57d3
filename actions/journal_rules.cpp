#include "actions/journal_rules.h"

#include "support/bytes.h"

namespace {

enum { kFixedSize = 1 + 1 + 1 + 4 + 3 * 4 + 4 };

void putNumber(unsigned char* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t getNumber(const unsigned char* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

bool knownTag(unsigned char tag) {
    switch (tag) {
    case kJournalValue:
    case kJournalKeyCreated:
    case kJournalKeyDeleted:
    case kJournalFileCreated:
    case kJournalFileReplaced:
    case kJournalDirCreated:
    case kJournalDirRemoved:
        return true;
    default:
        return false;
    }
}

bool hasName(unsigned char tag) {
    return tag == kJournalValue || tag == kJournalFileReplaced;
}

bool terminated(const void* field, uint32_t size, uint32_t unit) {
    const unsigned char* bytes = static_cast<const unsigned char*>(field);
    if (size < unit || size % unit != 0) return false;
    for (uint32_t i = size - unit; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

}  // namespace

bool journalRecordValid(const JournalRecord& r) {
    if (!knownTag(r.tag) || !terminated(r.path, r.pathSize, 1)) return false;
    if (!hasName(r.tag)) return true;
    return terminated(r.name, r.nameSize, (r.flags & kJournalWideName) ? 2 : 1);
}

size_t journalRecordSize(const JournalRecord& r) {
    uint64_t total = static_cast<uint64_t>(kFixedSize) + r.pathSize + r.nameSize + r.dataSize;
    return total > 0xFFFFFFFFu || total > static_cast<size_t>(-1) ? 0 : static_cast<size_t>(total);
}

bool encodeJournalRecord(const JournalRecord& r, unsigned char* out, size_t capacity) {
    size_t size = journalRecordSize(r);
    if (size == 0 || size > capacity || !journalRecordValid(r)) return false;
    unsigned char* p = out;
    *p++ = r.tag;
    *p++ = r.root;
    *p++ = r.flags;
    putNumber(p, r.type);
    p += 4;
    const void* fields[3] = {r.path, r.name, r.data};
    const uint32_t sizes[3] = {r.pathSize, r.nameSize, r.dataSize};
    for (int i = 0; i < 3; ++i) {
        putNumber(p, sizes[i]);
        p += 4;
        if (sizes[i]) copyBytes(p, fields[i], sizes[i]);
        p += sizes[i];
    }
    putNumber(p, static_cast<uint32_t>(size));
    return true;
}

bool decodeJournalRecordBefore(const unsigned char* data, size_t end, JournalRecord* r,
                               size_t* start) {
    if (end < kFixedSize) return false;
    uint32_t length = getNumber(data + end - 4);
    if (length < kFixedSize || length > end) return false;
    const unsigned char* p = data + (end - length);
    const unsigned char* last = data + end - 4;  // where the fields must stop
    r->tag = static_cast<JournalTag>(p[0]);
    r->root = p[1];
    r->flags = p[2];
    r->type = getNumber(p + 3);
    p += 7;
    const void** fields[3] = {&r->path, &r->name, &r->data};
    uint32_t* sizes[3] = {&r->pathSize, &r->nameSize, &r->dataSize};
    for (int i = 0; i < 3; ++i) {
        if (last - p < 4) return false;
        *sizes[i] = getNumber(p);
        p += 4;
        if (static_cast<size_t>(last - p) < *sizes[i]) return false;
        *fields[i] = p;
        p += *sizes[i];
    }
    if (p != last || !journalRecordValid(*r)) return false;
    *start = end - length;
    return true;
}

bool replayJournal(const unsigned char* data, size_t size, JournalUndo undo, void* cookie) {
    for (size_t end = size; end > 0;) {
        JournalRecord record;
        size_t start;
        if (!decodeJournalRecordBefore(data, end, &record, &start)) return false;
        undo(record, cookie);
        end = start;
    }
    return true;
}
