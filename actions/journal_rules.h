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
