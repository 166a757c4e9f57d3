// The undo journal's byte format: one record per change, appended as the run goes and read
// back from the end. Pure functions over buffers, so that a damaged journal is refused
// rather than replayed.
//
// A record is: tag (1 byte), root (1), flags (1), type (4), then three counted fields (a
// 4-byte length and the bytes) path, name and data, then the record's whole length (4).
// Numbers are little-endian. Path and name hold their terminator (a name in UTF-16 two).
#pragma once
#include <stddef.h>
#include <stdint.h>

enum JournalTag : unsigned char {
    kJournalValue = 'V',        // a value about to change: its prior type and data, or absent
    kJournalKeyCreated = 'K',   // a key level that did not exist
    kJournalKeyDeleted = 'D',   // a key about to go (its values are recorded just before)
    kJournalFileCreated = 'F',  // a file that did not exist
    kJournalFileReplaced = 'R', // a file copied aside first: name holds where
    kJournalDirCreated = 'M',   // a folder level that did not exist
    kJournalDirRemoved = 'X',   // an empty folder about to be removed
    kJournalCommitted = 'C',    // the run is complete: what remains is deleting the copies
    kJournalUndone = 'U',       // every record was replayed: what remains is the same
};

enum JournalFlag : unsigned char {
    kJournalExisted = 1,   // value: it was there (type and data are its prior state)
    kJournalWideName = 2,  // value: the name is UTF-16
};

struct JournalRecord {
    JournalTag tag;
    unsigned char root;
    unsigned char flags;
    uint32_t type;
    const void* path;
    uint32_t pathSize;
    const void* name;
    uint32_t nameSize;
    const void* data;
    uint32_t dataSize;
};

// Bytes the record takes; 0 when it could not be stored (over 4 GiB).
size_t journalRecordSize(const JournalRecord& record);
// Writes the record into `out` (journalRecordSize bytes); false when it does not fit or is
// malformed (see journalRecordValid).
bool encodeJournalRecord(const JournalRecord& record, unsigned char* out, size_t capacity);
// A record that can be replayed: a known tag, a terminated path (and name, when its kind has
// one), a UTF-16 name of whole units.
bool journalRecordValid(const JournalRecord& record);
// Reads the record that ends at `end` of `data`; its fields point into `data`. `*start`
// receives where it begins. False when the bytes before `end` are not a valid record.
bool decodeJournalRecordBefore(const unsigned char* data, size_t end, JournalRecord* record,
                               size_t* start);

// Calls `undo` for every record from the last to the first. True when the whole journal was
// read; false at the first damaged record (nothing before it is visited).
typedef void (*JournalUndo)(const JournalRecord& record, void* cookie);
bool replayJournal(const unsigned char* data, size_t size, JournalUndo undo, void* cookie);

// ---- the journal on disk ----
//
// A header: the magic "MOSSELJ\x1a" (8 bytes), the format version (4), the owner's name
// counted (4 + bytes, no terminator), and a CRC-32 of all that (4). Then one entry per
// group of records: the length of the records (4), the records, a CRC-32 of length and
// records (4), and the length again (4), so that entries are found from either end and each
// checks itself. A group is written with one flush, and a torn or damaged entry loses all of
// it: none of the changes its records cover was made before the whole entry was on disk.
// Format 1 had one record per entry.
enum { kJournalFormatVersion = 2, kJournalEntryOverhead = 12 };

// Bytes of the header for `owner`; 0 when too long.
size_t journalHeaderSize(const char* owner);
bool encodeJournalHeader(const char* owner, unsigned char* out, size_t capacity);
// Bytes of the entry framing records of `recordSize` bytes in all; 0 when too long.
size_t journalEntrySize(size_t recordSize);
bool frameJournalEntry(const unsigned char* record, size_t recordSize, unsigned char* out,
                       size_t capacity);

enum JournalFileState {
    kJournalFileOurs,     // replayable (see the view's fields for what)
    kJournalFileForeign,  // not a journal, or another owner's, or its header is damaged
    kJournalFileNewer,    // a journal of a later format: left to the setup that wrote it
    kJournalFileUnstarted,  // our header cut short, or empty: stopped before any record
};

struct JournalFileView {
    JournalFileState state;
    // The entries in [replayFrom, replayTo) are whole: replayed from the last.
    size_t replayFrom, replayTo;
    // The last entry was cut short or does not match its checksum (a power cut during its
    // write): dropped, since its change was never made.
    bool tornTail;
    // An entry before the last is damaged (at `damagedAt`): only the whole entries after it
    // are replayed, and the recovery stops there.
    bool damaged;
    size_t damagedAt;
    // The tag of the last whole entry (kJournalCommitted, kJournalUndone, ...), 0 for none.
    unsigned char lastTag;
};

// Reads a journal file's bytes. Never reads outside [data, data + size).
JournalFileView readJournalFile(const unsigned char* data, size_t size, const char* owner);
// The whole entry that ends at `end`, not reaching below `floor`, and its last record;
// false when there is none.
bool journalEntryBefore(const unsigned char* data, size_t floor, size_t end,
                        JournalRecord* record, size_t* start);
// Calls `undo` for the records of the entries of [from, to), the last first; false at a
// damaged entry.
bool replayJournalEntries(const unsigned char* data, size_t from, size_t to, JournalUndo undo,
                          void* cookie);
