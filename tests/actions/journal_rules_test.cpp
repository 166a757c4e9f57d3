#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/journal_rules.h"
#include "payload/checksum.h"

namespace {

// A record and the texts it points at, kept together.
struct Item {
    JournalTag tag;
    unsigned char root, flags;
    uint32_t type;
    std::string path, name, data;  // path and name with their terminators

    JournalRecord record() const {
        JournalRecord r = {};
        r.tag = tag;
        r.root = root;
        r.flags = flags;
        r.type = type;
        r.path = path.data();
        r.pathSize = static_cast<uint32_t>(path.size());
        r.name = name.data();
        r.nameSize = static_cast<uint32_t>(name.size());
        r.data = data.data();
        r.dataSize = static_cast<uint32_t>(data.size());
        return r;
    }
};

std::string z(const std::string& text) { return text + std::string(1, '\0'); }

const Item kItems[] = {
    {kJournalValue, 1, kJournalExisted, 1, z("Software\\A"), z("name"), z("old data")},
    {kJournalValue, 0, 0, 0, z("Software\\A"), z(""), ""},  // default value, absent
    {kJournalValue, 1, kJournalExisted | kJournalWideName, 7, z("S\\Session Manager"),
     std::string("P\0e\0\0\0", 6), std::string("\0\0\0\0", 4)},
    {kJournalValue, 2, kJournalExisted, 3, z("x"), z("bin"), std::string("\0\xff\0", 3)},
    {kJournalKeyCreated, 2, 0, 0, z(".PhoneMosselSearch"), "", ""},
    {kJournalKeyDeleted, 1, 0, 0, z("Software\\DodazuVoze"), "", ""},
    {kJournalFileCreated, 0, 0, 0, z("C:\\Tools\\PhoneMossel.exe"), "", ""},
    {kJournalFileReplaced, 0, 0, 0, z("C:\\Tools\\PhoneMossel.hlp"), z("C:\\Temp\\QK1.tmp"), ""},
    {kJournalDirCreated, 0, 0, 0, z("C:\\Tools"), "", ""},
    {kJournalDirRemoved, 0, 0, 0, z("C:\\Apps\\Old"), "", ""},
};

std::string encode(const Item& item) {
    JournalRecord r = item.record();
    std::string bytes(journalRecordSize(r), '\0');
    EXPECT_TRUE(encodeJournalRecord(r, reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size()));
    return bytes;
}

std::string field(const void* p, uint32_t size) {
    return std::string(static_cast<const char*>(p), size);
}

const unsigned char* bytesOf(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

TEST(JournalRecordsTest, EveryKindComesBackFieldForField) {
    for (const Item& item : kItems) {
        std::string bytes = encode(item);
        JournalRecord back;
        size_t start = 99;
        ASSERT_TRUE(decodeJournalRecordBefore(bytesOf(bytes), bytes.size(), &back, &start))
            << item.path;
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(back.tag, item.tag);
        EXPECT_EQ(back.root, item.root);
        EXPECT_EQ(back.flags, item.flags);
        EXPECT_EQ(back.type, item.type);
        EXPECT_EQ(field(back.path, back.pathSize), item.path);
        EXPECT_EQ(field(back.name, back.nameSize), item.name);
        EXPECT_EQ(field(back.data, back.dataSize), item.data);
    }
}

TEST(JournalRecordsTest, MalformedRecordsAreNotWritten) {
    struct Case {
        const char* what;
        Item item;
    };
    const Case cases[] = {
        {"unknown tag", {static_cast<JournalTag>('?'), 0, 0, 0, z("p"), "", ""}},
        {"path without terminator", {kJournalKeyCreated, 0, 0, 0, "p", "", ""}},
        {"empty path", {kJournalDirCreated, 0, 0, 0, "", "", ""}},
        {"value name without terminator", {kJournalValue, 0, 0, 0, z("p"), "n", ""}},
        {"copy without terminator", {kJournalFileReplaced, 0, 0, 0, z("p"), "c", ""}},
        {"UTF-16 name of odd length", {kJournalValue, 0, kJournalWideName, 0, z("p"),
                                       std::string("a\0\0", 3), ""}},
    };
    for (const Case& c : cases) {
        JournalRecord r = c.item.record();
        unsigned char buffer[256];
        EXPECT_FALSE(encodeJournalRecord(r, buffer, sizeof buffer)) << c.what;
    }
    // Too small a buffer.
    JournalRecord r = kItems[0].record();
    std::vector<unsigned char> small(journalRecordSize(r) - 1);
    EXPECT_FALSE(encodeJournalRecord(r, small.data(), small.size()));
}

TEST(JournalRecordsTest, DamagedBytesAreRefusedNeverReadBeyond) {
    const std::string good = encode(kItems[0]);
    auto decodes = [](const std::string& bytes) {
        // A copy of exactly that size, so that the sanitizer sees any read beyond it.
        std::vector<unsigned char> exact(bytes.begin(), bytes.end());
        JournalRecord r;
        size_t start;
        return decodeJournalRecordBefore(exact.data(), exact.size(), &r, &start);
    };
    ASSERT_TRUE(decodes(good));
    std::string wrongLength = good;
    wrongLength[wrongLength.size() - 4] ^= 1;  // the trailer says one byte more or less
    std::string huge = good;
    huge.replace(huge.size() - 4, 4, "\xff\xff\xff\xff");
    std::string pathTooLong = good;
    pathTooLong[7] = static_cast<char>(0x7f);  // the path's length runs past the record
    std::string pathOverflows = good;
    pathOverflows.replace(7, 4, "\xfc\xff\xff\xff");
    std::string unterminated = good;
    unterminated[7 + 4 + 10] = 'x';  // the path's terminator ("Software\A" is 10 bytes)
    std::string badTag = good;
    badTag[0] = 'Z';
    for (const std::string& bad : {wrongLength, huge, pathTooLong, pathOverflows, unterminated,
                                   badTag, good.substr(1), good.substr(0, good.size() - 1),
                                   std::string(), std::string("\x1a\0\0\0", 4)})
        EXPECT_FALSE(decodes(bad));
}

namespace {

struct Visits {
    std::vector<std::string> paths;
    static void undo(const JournalRecord& r, void* self) {
        static_cast<Visits*>(self)->paths.push_back(field(r.path, r.pathSize - 1));
    }
};

}  // namespace

TEST(JournalRecordsTest, ReplayVisitsTheLastChangeFirst) {
    std::string journal;
    for (const Item& item : kItems) journal += encode(item);
    Visits visits;
    ASSERT_TRUE(replayJournal(bytesOf(journal), journal.size(), Visits::undo, &visits));
    std::vector<std::string> expected;
    for (size_t i = sizeof kItems / sizeof kItems[0]; i-- > 0;)
        expected.push_back(kItems[i].path.substr(0, kItems[i].path.size() - 1));
    EXPECT_EQ(visits.paths, expected);

    // An empty journal has nothing to undo.
    Visits none;
    EXPECT_TRUE(replayJournal(nullptr, 0, Visits::undo, &none));
    EXPECT_TRUE(none.paths.empty());
}

TEST(JournalRecordsTest, ReplayStopsAtDamageAndGoesNoFurther) {
    // The first record's trailer is damaged: the two later ones are undone, then it stops.
    std::string journal = encode(kItems[4]);
    journal[journal.size() - 1] = '\x7f';
    journal += encode(kItems[6]) + encode(kItems[8]);
    Visits visits;
    EXPECT_FALSE(replayJournal(bytesOf(journal), journal.size(), Visits::undo, &visits));
    EXPECT_EQ(visits.paths, (std::vector<std::string>{"C:\\Tools", "C:\\Tools\\PhoneMossel.exe"}));
}

// ---- the journal on disk ----

namespace {

const char kOwner[] = "PhoneMossel";

std::string header(const char* owner = kOwner) {
    std::string bytes(journalHeaderSize(owner), '\0');
    EXPECT_TRUE(encodeJournalHeader(owner, reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size()));
    return bytes;
}

std::string entry(const Item& item) {
    std::string record = encode(item);
    std::string bytes(journalEntrySize(record.size()), '\0');
    EXPECT_TRUE(frameJournalEntry(bytesOf(record), record.size(),
                                  reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size()));
    return bytes;
}

// One entry holding several records, as a group written with one flush.
std::string group(std::initializer_list<int> items) {
    std::string records;
    for (int i : items) records += encode(kItems[i]);
    std::string bytes(journalEntrySize(records.size()), '\0');
    EXPECT_TRUE(frameJournalEntry(bytesOf(records), records.size(),
                                  reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size()));
    return bytes;
}

const Item kCommitted = {kJournalCommitted, 0, 0, 0, z(""), "", ""};

// The view of exactly these bytes and the paths a replay of it visits.
struct Reading {
    JournalFileView view;
    std::vector<std::string> replayed;
};

Reading read(const std::string& bytes) {
    std::vector<unsigned char> exact(bytes.begin(), bytes.end());
    Reading r;
    r.view = readJournalFile(exact.data(), exact.size(), kOwner);
    Visits visits;
    if (r.view.state == kJournalFileOurs) {
        EXPECT_TRUE(replayJournalEntries(exact.data(), r.view.replayFrom, r.view.replayTo,
                                         Visits::undo, &visits));
    }
    r.replayed = visits.paths;
    return r;
}

std::vector<std::string> pathsOf(std::initializer_list<int> items) {
    std::vector<std::string> paths;
    for (int i : items) paths.push_back(kItems[i].path.substr(0, kItems[i].path.size() - 1));
    return paths;
}

}  // namespace

TEST(JournalFileTest, WholeEntriesAreReplayedFromTheLastAndTheEndMarkIsSeen) {
    std::string journal = header() + entry(kItems[8]) + entry(kItems[6]) + entry(kItems[7]);
    Reading r = read(journal);
    EXPECT_EQ(r.view.state, kJournalFileOurs);
    EXPECT_FALSE(r.view.tornTail);
    EXPECT_FALSE(r.view.damaged);
    EXPECT_EQ(r.view.lastTag, kJournalFileReplaced);
    EXPECT_EQ(r.replayed, pathsOf({7, 6, 8}));

    Reading committed = read(journal + entry(kCommitted));
    EXPECT_EQ(committed.view.lastTag, kJournalCommitted);

    Reading empty = read(header());
    EXPECT_EQ(empty.view.state, kJournalFileOurs);
    EXPECT_EQ(empty.view.lastTag, 0);
    EXPECT_TRUE(empty.replayed.empty());
}

TEST(JournalFileTest, ATornLastEntryIsDroppedAtEveryLength) {
    // A power cut leaves any prefix of the last entry, or its length with bytes not yet
    // written (zeros): the entries before it are replayed, the torn one never.
    const std::string before = header() + entry(kItems[8]) + entry(kItems[6]);
    const std::string last = entry(kItems[7]);
    for (size_t cut = 1; cut < last.size(); ++cut) {
        for (bool zeros : {false, true}) {
            std::string torn = last.substr(0, cut);
            if (zeros) torn += std::string(last.size() - cut, '\0');
            if (torn == last) continue;  // the missing bytes were zeros anyway: it is whole
            Reading r = read(before + torn);
            EXPECT_EQ(r.view.state, kJournalFileOurs) << cut;
            EXPECT_TRUE(r.view.tornTail) << cut;
            EXPECT_FALSE(r.view.damaged) << cut;
            EXPECT_EQ(r.view.lastTag, kJournalFileCreated) << cut;
            EXPECT_EQ(r.replayed, pathsOf({6, 8})) << cut << " zeros " << zeros;
        }
    }
}

TEST(JournalFileTest, DamageBeforeTheLastEntryStopsTheReplayThere) {
    std::string first = entry(kItems[8]), second = entry(kItems[6]);
    const std::string third = entry(kItems[7]), fourth = entry(kItems[9]);
    // Every single byte of the second entry changed in turn: the third and fourth are
    // replayed, the second and first never.
    for (size_t at = 0; at < second.size(); ++at) {
        std::string damaged = second;
        damaged[at] ^= 0x41;
        std::string journal = header() + first + damaged + third + fourth;
        Reading r = read(journal);
        ASSERT_EQ(r.view.state, kJournalFileOurs) << at;
        EXPECT_TRUE(r.view.damaged) << at;
        EXPECT_EQ(r.view.damagedAt, header().size() + first.size()) << at;
        EXPECT_EQ(r.view.lastTag, kJournalDirRemoved) << at;
        EXPECT_EQ(r.replayed, pathsOf({9, 7})) << at;
    }
}

TEST(JournalFileTest, ForeignOthersAndNewerJournalsAreNeverReplayed) {
    std::string body = entry(kItems[6]);
    std::string newer = header();
    newer[8] = static_cast<char>(kJournalFormatVersion + 1);
    // The header's checksum made again over the changed version, as a later setup writes it.
    const size_t covered = newer.size() - 4;
    uint32_t crc = crc32Update(0, newer.data(), covered);
    for (int i = 0; i < 4; ++i) newer[covered + i] = static_cast<char>(crc >> (8 * i));
    EXPECT_EQ(read(newer + body).view.state, kJournalFileNewer);

    std::string badHeader = header();
    badHeader[17] ^= 1;  // a letter of the owner, under the header's checksum
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"another product's", header("WebMossel") + body},
        {"a damaged header", badHeader + body},
        {"a text file", "[boot loader]\r\ntimeout=30\r\n"},
        {"the records alone", body},
        {"another product's header cut short", header("WebMossel").substr(0, 20)},
        {"our header cut short, then other bytes", header().substr(0, 8) + "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.bytes).view.state, kJournalFileForeign) << c.what;
}

TEST(JournalFileTest, AJournalStoppedBeforeItsHeaderWasWholeIsUnstarted) {
    // Every cut of our own header, the empty file included: no record was ever written.
    const std::string whole = header();
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_EQ(read(whole.substr(0, cut)).view.state, kJournalFileUnstarted) << cut;
    EXPECT_EQ(read(whole).view.state, kJournalFileOurs);
}

TEST(JournalFileTest, AGroupsRecordsAreReplayedTogetherAndTornAsOne) {
    // Single entries and groups mixed: every record, the last first.
    const std::string before = header() + entry(kItems[8]);
    const std::string grouped = group({4, 0, 1}), after = entry(kItems[6]);
    Reading r = read(before + grouped + after);
    ASSERT_EQ(r.view.state, kJournalFileOurs);
    EXPECT_FALSE(r.view.tornTail);
    EXPECT_FALSE(r.view.damaged);
    EXPECT_EQ(r.view.lastTag, kJournalFileCreated);
    EXPECT_EQ(r.replayed, pathsOf({6, 1, 0, 4, 8}));
    EXPECT_EQ(read(before + grouped).view.lastTag, kJournalValue);

    // A group cut anywhere, even where a record inside it ends, loses all its records:
    // none of their changes was made before the whole group was on disk.
    for (size_t cut = 1; cut < grouped.size(); ++cut) {
        Reading torn = read(before + grouped.substr(0, cut));
        EXPECT_TRUE(torn.view.tornTail) << cut;
        EXPECT_EQ(torn.replayed, pathsOf({8})) << cut;
    }
    // A group damaged before the last entry stops the replay there, whole.
    std::string damaged = grouped;
    damaged[12] ^= 0x41;
    Reading stopped = read(before + damaged + after);
    EXPECT_TRUE(stopped.view.damaged);
    EXPECT_EQ(stopped.replayed, pathsOf({6}));

    // A group whose checksum matches but whose records do not fill it exactly is no entry.
    const std::string record = encode(kItems[6]);
    for (const std::string& body : {std::string("xyz") + record, record + "xyz",
                                    record.substr(2), std::string()}) {
        std::string framed(journalEntrySize(body.size()), '\0');
        ASSERT_TRUE(frameJournalEntry(bytesOf(body), body.size(),
                                      reinterpret_cast<unsigned char*>(&framed[0]), framed.size()));
        Reading notWhole = read(header() + entry(kItems[8]) + framed);
        EXPECT_TRUE(notWhole.view.tornTail) << body.size();
        EXPECT_EQ(notWhole.replayed, pathsOf({8})) << body.size();
    }

    // Format 1 had one record per entry, a case of groups: a setup stopped before an update
    // left it, and it is replayed as it was; no format 0 was ever written.
    std::string first = header();
    const size_t covered = first.size() - 4;
    for (char version : {1, 0}) {
        first[8] = version;
        uint32_t crc = crc32Update(0, first.data(), covered);
        for (int i = 0; i < 4; ++i) first[covered + i] = static_cast<char>(crc >> (8 * i));
        Reading old = read(first + entry(kItems[8]) + entry(kItems[6]));
        EXPECT_EQ(old.view.state, version ? kJournalFileOurs : kJournalFileForeign);
        if (version) {
            EXPECT_EQ(old.replayed, pathsOf({6, 8}));
        }
    }
}
