/*
 * Encodes and decodes undo-journal records and the file framing around them, and reads a journal
 * file back into a view of what to replay. Records are written forwards, but each ends with its
 * own length, so decodeJournalRecordBefore finds them from the end and replayJournal undoes them
 * last first. Entries wrap one or more records in a length, a CRC-32 and the length again. entryAt
 * checks an entry forwards and journalEntryBefore finds one backwards. readJournalFile checks the
 * header and owner, then walks the whole entries, and replayJournalEntries replays the range the
 * view gives.
 */
#include "actions/journal_rules.h"

#include "payload/checksum.h"
#include "support/bytes.h"

namespace {

// Tag, root and flags take 1 byte each, then type, the three field lengths and the trailing length
// take 4 each: 22 bytes. A record whose three fields are all empty is exactly this size.
enum { kFixedSize = 1 + 1 + 1 + 4 + 3 * 4 + 4 };

void putNumber(unsigned char* out, uint32_t value) {
    // Little-endian: 0x01020304 is written as 04 03 02 01.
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
    case kJournalCommitted:
    case kJournalUndone:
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
    // A size of 0, or an odd size for a UTF-16 name, fails here. Only the last unit must be zero,
    // so the wide name "A", stored as 41 00 00 00, passes.
    if (size < unit || size % unit != 0) return false;
    for (uint32_t i = size - unit; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

}  // namespace

bool journalRecordValid(const JournalRecord& r) {
    if (!knownTag(r.tag) || !terminated(r.path, r.pathSize, 1)) return false;
    // Only value records and replaced-file records have their name checked; the name bytes of the
    // other kinds are not looked at.
    if (!hasName(r.tag)) return true;
    return terminated(r.name, r.nameSize, (r.flags & kJournalWideName) ? 2 : 1);
}

size_t journalRecordSize(const JournalRecord& r) {
    uint64_t total = static_cast<uint64_t>(kFixedSize) + r.pathSize + r.nameSize + r.dataSize;
    // Zero means the record cannot be stored, because its trailing length must fit in 4 bytes and
    // its size in size_t. For example, path 10, name 4 and data 0 give 22 + 14 = 36.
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
        // A zero-size field is never read from here.
        if (sizes[i]) copyBytes(p, fields[i], sizes[i]);
        p += sizes[i];
    }
    // The trailing length covers the whole record, so a reader that holds only its end can find
    // its start.
    putNumber(p, static_cast<uint32_t>(size));
    return true;
}

bool decodeJournalRecordBefore(const unsigned char* data, size_t end, JournalRecord* r,
                               size_t* start) {
    if (end < kFixedSize) return false;
    uint32_t length = getNumber(data + end - 4);
    // Here the length must at least cover the fixed part and fit before `end`; the record then
    // starts at end - length.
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
        // Each length and each field must end before the trailing length. The room is checked
        // before reading, so a forged size cannot read past `end`.
        if (last - p < 4) return false;
        *sizes[i] = getNumber(p);
        p += 4;
        if (static_cast<size_t>(last - p) < *sizes[i]) return false;
        *fields[i] = p;
        p += *sizes[i];
    }
    // The fields must fill the record exactly; leftover bytes mean the lengths disagree, and the
    // record is refused.
    if (p != last || !journalRecordValid(*r)) return false;
    *start = end - length;
    return true;
}

bool replayJournal(const unsigned char* data, size_t size, JournalUndo undo, void* cookie) {
    for (size_t end = size; end > 0;) {
        JournalRecord record;
        size_t start;
        // Records after a damaged one have already been undone when this returns false.
        if (!decodeJournalRecordBefore(data, end, &record, &start)) return false;
        undo(record, cookie);
        end = start;
    }
    return true;
}

// ---- the journal on disk ----

namespace {

const unsigned char kMagic[8] = {'M', 'O', 'S', 'S', 'E', 'L', 'J', 0x1a};
enum { kMaxOwner = 256 };

// Stops at kMaxOwner + 1 characters, so an overlong owner shows as too long without reading all of
// it.
size_t ownerLength(const char* owner) {
    size_t n = 0;
    while (n <= kMaxOwner && owner[n]) ++n;
    return n;
}

// The entry that starts at `start`, whole and checked, within `end`; its size in `*size`.
bool entryAt(const unsigned char* data, size_t start, size_t end, JournalRecord* r,
             size_t* size) {
    if (end - start < kJournalEntryOverhead) return false;
    uint32_t length = getNumber(data + start);
    // This bound keeps the CRC and the closing length (tail to tail + 8) within `end`.
    if (length > end - start - kJournalEntryOverhead) return false;
    const unsigned char* tail = data + start + 4 + length;
    // Both copies of the length must agree, and the CRC must cover the length and the records.
    if (getNumber(tail + 4) != length ||
        crc32Update(0, data + start, 4 + static_cast<size_t>(length)) != getNumber(tail))
        return false;
    // One or more records, the last first, filling the entry exactly.
    const unsigned char* body = data + start + 4;
    bool any = false;
    for (size_t at = length; at > 0;) {
        JournalRecord one;
        size_t recordStart;
        if (!decodeJournalRecordBefore(body, at, &one, &recordStart)) return false;
        // The first record decoded is the last one written, so *r gives the group's final tag, for
        // example the committed mark.
        if (!any) *r = one;
        any = true;
        at = recordStart;
    }
    // An entry of length 0 holds no record and is refused.
    if (!any) return false;
    *size = kJournalEntryOverhead + length;
    return true;
}

}  // namespace

size_t journalHeaderSize(const char* owner) {
    size_t n = ownerLength(owner);
    // The header is 8 magic bytes + 4 version + 4 owner length + n owner bytes + 4 CRC; owner
    // "abc" gives 23.
    return n > kMaxOwner ? 0 : sizeof kMagic + 4 + 4 + n + 4;
}

bool encodeJournalHeader(const char* owner, unsigned char* out, size_t capacity) {
    size_t size = journalHeaderSize(owner);
    if (size == 0 || size > capacity) return false;
    size_t n = ownerLength(owner);
    copyBytes(out, kMagic, sizeof kMagic);
    putNumber(out + 8, kJournalFormatVersion);
    putNumber(out + 12, static_cast<uint32_t>(n));
    copyBytes(out + 16, owner, n);
    putNumber(out + 16 + n, crc32Update(0, out, 16 + n));
    return true;
}

size_t journalEntrySize(size_t recordSize) {
    // An entry adds 12 bytes; a size whose stored length would overflow 32 bits is refused.
    return recordSize > 0xFFFFFFFFu - kJournalEntryOverhead ? 0 : recordSize + kJournalEntryOverhead;
}

bool frameJournalEntry(const unsigned char* record, size_t recordSize, unsigned char* out,
                       size_t capacity) {
    size_t size = journalEntrySize(recordSize);
    if (size == 0 || size > capacity) return false;
    putNumber(out, static_cast<uint32_t>(recordSize));
    copyBytes(out + 4, record, recordSize);
    putNumber(out + 4 + recordSize, crc32Update(0, out, 4 + recordSize));
    putNumber(out + 8 + recordSize, static_cast<uint32_t>(recordSize));
    return true;
}

bool journalEntryBefore(const unsigned char* data, size_t floor, size_t end, JournalRecord* r,
                        size_t* start) {
    // `floor` bounds how far back this may read.
    if (end < floor || end - floor < kJournalEntryOverhead) return false;
    uint32_t length = getNumber(data + end - 4);
    if (length > end - floor - kJournalEntryOverhead) return false;
    size_t from = end - kJournalEntryOverhead - length, size;
    // The entry found from its end must also check forwards and reach exactly to `end`.
    if (!entryAt(data, from, end, r, &size) || size != end - from) return false;
    *start = from;
    return true;
}

JournalFileView readJournalFile(const unsigned char* data, size_t size, const char* owner) {
    JournalFileView v = {};
    v.state = kJournalFileForeign;
    size_t n = ownerLength(owner);
    // A run stopped while it created its journal leaves the file empty or with part of its
    // header: no record, so it changed nothing; kept, it would hold every later run off.
    unsigned char ours[sizeof kMagic + 12 + kMaxOwner];
    // A file shorter than our header that matches our header's first bytes, an empty one included,
    // means the run stopped before any record.
    if (n <= kMaxOwner && size < journalHeaderSize(owner) &&
        encodeJournalHeader(owner, ours, sizeof ours) && compareBytes(data, ours, size) == 0) {
        v.state = kJournalFileUnstarted;
        return v;
    }
    if (n > kMaxOwner || size < 16 || compareBytes(data, kMagic, sizeof kMagic) != 0) return v;
    uint32_t ownerSize = getNumber(data + 12);
    // The owner length must leave 4 bytes for the CRC; it is compared before subtracting, so it
    // cannot wrap.
    if (ownerSize > size - 16 || size - 16 - ownerSize < 4) return v;
    size_t first = 16 + ownerSize;
    if (crc32Update(0, data, first) != getNumber(data + first)) return v;
    // The version is trusted only after the CRC matches, so a damaged header is foreign, not
    // newer.
    if (getNumber(data + 8) > kJournalFormatVersion) {
        v.state = kJournalFileNewer;
        return v;
    }
    // The first format had one record per entry, a case of the present one.
    if (getNumber(data + 8) < 1 || ownerSize != n ||
        compareBytes(data + 16, owner, n) != 0)
        return v;
    v.state = kJournalFileOurs;
    // Moves past the header's CRC to the first entry.
    first += 4;
    // Forwards as far as the entries are whole.
    size_t at = first, entrySize;
    JournalRecord r;
    while (at < size && entryAt(data, at, size, &r, &entrySize)) {
        v.lastTag = r.tag;
        at += entrySize;
    }
    v.replayFrom = first;
    v.replayTo = at;
    // Every entry is whole: nothing is torn or damaged.
    if (at == size) return v;
    size_t start;
    // Here the search looks back from the file's end for a whole entry that does not reach below
    // `at`.
    if (!journalEntryBefore(data, at, size, &r, &start)) {
        // Nothing whole ends the file: the last write was cut short.
        v.tornTail = true;
        return v;
    }
    // Whole entries end the file after a damaged one: those are replayed, backwards, and no
    // further.
    v.damaged = true;
    v.damagedAt = at;
    v.lastTag = r.tag;
    // The range is reset: entries before `damagedAt` are left out.
    v.replayTo = size;
    size_t end = start;
    while (journalEntryBefore(data, at, end, &r, &start)) end = start;
    v.replayFrom = end;
    return v;
}

bool replayJournalEntries(const unsigned char* data, size_t from, size_t to, JournalUndo undo,
                          void* cookie) {
    // Entries are taken newest first, and within each one replayJournal goes last first, so every
    // record is undone in the reverse of its writing order.
    for (size_t end = to; end > from;) {
        JournalRecord record;
        size_t start;
        if (!journalEntryBefore(data, from, end, &record, &start) ||
            !replayJournal(data + start + 4, end - start - kJournalEntryOverhead, undo, cookie))
            return false;
        end = start;
    }
    return true;
}
