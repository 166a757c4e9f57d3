// Feeds arbitrary bytes to the reader of the journal file a recovery finds on disk: as they
// come, after a valid header, and cut into entries framed with valid checksums (so that the
// records inside, torn tails and damage between entries are reached, not only the checks).
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "actions/journal_rules.h"

static const char kOwner[] = "PhoneMossel";

static void visit(const JournalRecord& r, void* count) {
    if (!r.path || r.pathSize == 0) __builtin_trap();
    ++*static_cast<size_t*>(count);
}

static void check(const std::vector<unsigned char>& data) {
    JournalFileView view = readJournalFile(data.data(), data.size(), kOwner);
    if (view.state != kJournalFileOurs) return;
    if (view.replayFrom > view.replayTo || view.replayTo > data.size()) __builtin_trap();
    if (view.damaged && view.damagedAt >= view.replayFrom) __builtin_trap();
    size_t count = 0;
    // What the reader calls whole must replay whole.
    if (!replayJournalEntries(data.data(), view.replayFrom, view.replayTo, visit, &count))
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    check(std::vector<unsigned char>(bytes, bytes + size));  // exact size for the sanitizer
    if (size == 0) return 0;

    std::vector<unsigned char> journal(journalHeaderSize(kOwner));
    encodeJournalHeader(kOwner, journal.data(), journal.size());
    const size_t header = journal.size();
    // Raw bytes after a valid header.
    std::vector<unsigned char> raw = journal;
    raw.insert(raw.end(), bytes + 1, bytes + size);
    check(raw);
    // Entries: each input byte below 0x80 starts a record of that many following bytes.
    size_t at = 1;
    while (at < size) {
        size_t length = bytes[at] & 0x7f;
        ++at;
        if (length > size - at) length = size - at;
        std::vector<unsigned char> entry(journalEntrySize(length));
        frameJournalEntry(bytes + at, length, entry.data(), entry.size());
        journal.insert(journal.end(), entry.begin(), entry.end());
        at += length;
    }
    check(journal);
    // The same, cut where the first byte says (a torn write) and with one byte changed.
    if (journal.size() > header) {
        std::vector<unsigned char> cut(journal.begin(),
                                       journal.begin() + header + bytes[0] % (journal.size() - header));
        check(cut);
        std::vector<unsigned char> damaged = journal;
        damaged[header + (bytes[0] * 7u) % (journal.size() - header)] ^= 0x5a;
        check(damaged);
    }
    return 0;
}
