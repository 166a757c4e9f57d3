// The undo journal against the real registry and files: each kind of change comes back
// exactly, and what the run did not make stays whoever put it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "actions/journal.h"
#include "actions/pending.h"
#include "actions/registration.h"
#include "actions/removal.h"
#include "payload/checksum.h"
#include "registry/regkey.h"
#include "support/paths.h"
#include "tests/actions/actiontest.h"
#include "tests/actions/rebootstate.h"
#include "tests/common/regsnap.h"

namespace {

const char kScratch[] = "Software\\MosselJournalTest";
const char kRenames[] = "System\\CurrentControlSet\\Control\\Session Manager\\FileRenameOperations";

std::string pairs(std::initializer_list<std::string> texts) {
    std::string data;
    for (const std::string& t : texts) data.append(t).push_back('\0');
    data.push_back('\0');
    return data;
}

void expectUnchanged(const RegistrySnapshot& before) {
    for (const RegistryChange& c : compareSnapshots(before, takeSnapshot()))
        ADD_FAILURE() << c.entry << ": " << c.before << " -> " << c.after;
}

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        removeFamilyRegistry();
        deleteKeyTree(HKEY_CURRENT_USER, kScratch);
        copiesBefore = matchingFiles(tempDirectory() + "QK*.tmp");
    }
    void TearDown() override {
        removeFamilyRegistry();
        deleteKeyTree(HKEY_CURRENT_USER, kScratch);
        EXPECT_EQ(matchingFiles(tempDirectory() + "QK*.tmp"), copiesBefore);
    }
    std::vector<std::string> copiesBefore;
};

}  // namespace

TEST_F(JournalTest, CancelledPendingDeletionsComeBackExactly) {
    RebootStateGuard rebootState;
    const std::string uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
    ASSERT_TRUE(writeFile(uninstaller, "u"));
    TestContext context(tempDirectory() + "mossel-journal");
    std::string wininit;
    if (runningAs9x()) {
        wininit = "[Rename]\r\nNUL=" + shortPath(uninstaller) + "\r\nNUL=C:\\other.exe\r\n";
        ASSERT_TRUE(writeFile(wininitPath(), wininit));
    } else {
        setPendingRenameData(pairs({"\\??\\C:\\a.tmp", "", "\\??\\" + uninstaller, ""}));
        ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, kRenames, "\\??\\" + uninstaller, "x"));
    }
    RegistrySnapshot before = takeSnapshot();
    Journal journal;
    InstallRun run = context.run(nullptr, &journal);
    cancelPendingDeletions(*context, run);
    // They were cancelled...
    if (runningAs9x()) {
        ASSERT_NE(fileContent(wininitPath()), wininit);
    } else {
        ASSERT_EQ(pendingRenameData(), pairs({"\\??\\C:\\a.tmp", ""}));
        ASSERT_FALSE(valuePresent(HKEY_LOCAL_MACHINE, kRenames, "\\??\\" + uninstaller));
    }
    // ... and come back as they were.
    EXPECT_TRUE(journal.rollBack(nullptr, 0));
    EXPECT_FALSE(journal.failed());
    if (runningAs9x()) {
        EXPECT_EQ(fileContent(wininitPath()), wininit);
    }
    expectUnchanged(before);
    deleteKeyTree(HKEY_LOCAL_MACHINE, kRenames);
    DeleteFileA(uninstaller.c_str());
}

TEST_F(JournalTest, DeletedKeysComeBackWithTheirValues) {
    // An earlier version's machine-wide key, alone in the family's keys: they all go.
    const std::string legacy = "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone";
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, legacy, "", "default"));
    ASSERT_TRUE(setDword(HKEY_LOCAL_MACHINE, legacy, "Count", 7));
    const unsigned char bytes[] = {0, 1, 0xff};
    ASSERT_TRUE(setBinary(HKEY_LOCAL_MACHINE, legacy, "Flags", bytes, sizeof bytes));
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, "Software\\DodazuVoze", "Vendor", "v"));
    RegistrySnapshot before = takeSnapshot();
    TestContext context;
    Journal journal;
    removeLegacyMachineKey("Phone", &journal);
    ASSERT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "Software\\DodazuVoze"));
    EXPECT_TRUE(journal.rollBack(nullptr, 0));
    expectUnchanged(before);
}

TEST_F(JournalTest, KeysTheRunMadeGoOnlyWhileNothingElseIsInThem) {
    const std::string mine = std::string(kScratch) + "\\Mine\\Deeper";
    const std::string shared = std::string(kScratch) + "\\Shared";
    const std::string filled = std::string(kScratch) + "\\Filled";
    Journal journal;
    {
        RegKey key(&journal);
        for (const std::string& path : {mine, shared, filled}) {
            ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path.c_str(), false));
            ASSERT_TRUE(key.writeString("Ours", "x"));
        }
    }
    // Meanwhile another program adds a key below one and a value to another.
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, shared + "\\Theirs", "", "t"));
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, filled, "Theirs", "t"));
    EXPECT_TRUE(journal.rollBack(nullptr, 0));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, std::string(kScratch) + "\\Mine"));
    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, shared + "\\Theirs", "").data, sz("t"));
    EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, shared, "Ours"));
    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, filled, "Theirs").data, sz("t"));
    EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, filled, "Ours"));
}

// A registry step recorded ahead: every record in one entry (one flush) before any change,
// nothing changed meanwhile, then the real pass records only what the first did not see.
// What was recorded ahead and then left alone (the step decides otherwise once its own
// writes are there) is undone to the state it still has: the rollback ends exactly before.
TEST_F(JournalTest, AStepRecordedAheadIsOneEntryAndItsChangesAreNotRecordedAgain) {
    const std::string dir = scratchDirectory("journal-ahead");
    const std::string journalFile = dir + "\\PhoneMossel.jnl";
    const std::string made = std::string(kScratch) + "\\Made\\Deeper";
    const std::string kept = std::string(kScratch) + "\\Kept";
    const std::string gone = std::string(kScratch) + "\\Gone";
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, kept, "Old", "earlier"));
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, gone, "One", "1"));
    ASSERT_TRUE(setDword(HKEY_CURRENT_USER, gone, "Two", 2));
    const RegistrySnapshot before = takeSnapshot();
    {
        Journal journal;
        ASSERT_TRUE(journal.keepOnDisk(journalFile.c_str(), "PhoneMossel"));
        auto step = [&] {
            RegKey key(&journal);
            char seen[16];
            bool written = key.open(HKEY_CURRENT_USER, made.c_str(), false) &&
                           key.writeString("A", "a") && key.writeDword("B", 2);
            // Reads what it wrote: only the real pass finds it.
            const bool found = key.readString("A", seen, sizeof seen);
            written = written && key.writeString(found ? "Second" : "Fallback", "x") &&
                      key.deleteValue("B") &&
                      key.open(HKEY_CURRENT_USER, kept.c_str(), false) &&
                      key.writeString("Old", "the run's") &&
                      key.deleteKey(HKEY_CURRENT_USER, gone.c_str());
            return written;
        };
        journal.beginRecordingAhead();
        ASSERT_TRUE(step());
        expectUnchanged(before);
        EXPECT_EQ(journal.entriesWritten(), 0u);
        ASSERT_TRUE(journal.endRecordingAhead());
        EXPECT_EQ(journal.entriesWritten(), 1u);
        expectUnchanged(before);
        ASSERT_TRUE(step());
        journal.forgetRecordedAhead();
        // Only "Second", which the first pass did not see, and the key deletion, whose
        // values and key are one entry, are recorded again.
        EXPECT_EQ(journal.entriesWritten(), 3u);
        EXPECT_EQ(storedValue(HKEY_CURRENT_USER, made, "A").data, sz("a"));
        EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, made, "B"));
        EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, made, "Fallback"));
        EXPECT_EQ(storedValue(HKEY_CURRENT_USER, made, "Second").data, sz("x"));
        EXPECT_EQ(storedValue(HKEY_CURRENT_USER, kept, "Old").data, sz("the run's"));
        EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, gone));
        EXPECT_FALSE(journal.failed());
        EXPECT_TRUE(journal.rollBack(nullptr, 0));
    }
    expectUnchanged(before);
    EXPECT_FALSE(fileExists(journalFile));
    removeDirectoryTree(dir);
}

TEST_F(JournalTest, WhatCannotBeRecordedIsRefusedAndRemembered) {
    const std::string dir = scratchDirectory("journal");
    Journal journal;
    EXPECT_TRUE(journal.fileChanging((dir + "\\new.txt").c_str()));
    EXPECT_FALSE(journal.failed());
    // A folder is never taken for a file of ours; a file held without sharing cannot be
    // copied aside.
    EXPECT_FALSE(journal.fileChanging(dir.c_str()));
    EXPECT_TRUE(journal.failed());
    const std::string held = dir + "\\held.txt";
    ASSERT_TRUE(writeFile(held, "held"));
    {
        HeldFile holder(held);
        ASSERT_TRUE(holder.held());
        EXPECT_FALSE(journal.fileChanging(held.c_str()));
    }
    EXPECT_TRUE(journal.rollBack(nullptr, 0));
    EXPECT_TRUE(fileExists(held));
    EXPECT_TRUE(fileExists(dir));
    removeDirectoryTree(dir);
}

namespace {

// A recorder that notes what it is told and refuses everything when asked to.
struct NotingRecorder final : RegChangeRecorder {
    bool refuse = false;
    std::vector<std::string> told;
    bool keyOpening(HKEY, const char* path) override { return note("open " + std::string(path)); }
    bool keyDeleting(HKEY, const char* path) override { return note("delete " + std::string(path)); }
    bool valueChanging(HKEY, const char* path, HKEY, const char* name, const wchar_t* wide) override {
        return note("value " + std::string(path) + " " + (wide ? std::string("(wide)") : name));
    }
    bool note(const std::string& what) {
        told.push_back(what);
        return !refuse;
    }
};

}  // namespace

TEST_F(JournalTest, EveryRegistryChangeIsToldFirstAndARefusalStopsIt) {
    const std::string path = std::string(kScratch) + "\\Key";
    NotingRecorder recorder;
    RegKey key(&recorder);
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, path.c_str(), false));
    ASSERT_TRUE(key.writeString("A", "a"));
    ASSERT_TRUE(key.writeDword("B", 1));
    ASSERT_TRUE(key.deleteValue("A"));
    ASSERT_TRUE(key.deleteValue("never there"));  // nothing to change, nothing told
    ASSERT_TRUE(key.writeMultiStringWide(L"W", L"x\0", 6));
    ASSERT_TRUE(key.open(HKEY_CURRENT_USER, kScratch, true));  // reading is no change
    ASSERT_TRUE(key.deleteKey(HKEY_CURRENT_USER, path.c_str()));
    EXPECT_EQ(recorder.told, (std::vector<std::string>{
                                 "open " + path, "value " + path + " A", "value " + path + " B",
                                 "value " + path + " A", "value " + path + " (wide)",
                                 "delete " + path}));

    recorder.refuse = true;
    EXPECT_FALSE(key.open(HKEY_CURRENT_USER, path.c_str(), false));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, path));
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, path, "Kept", "k"));
    RegKey plain;
    ASSERT_TRUE(plain.open(HKEY_CURRENT_USER, path.c_str(), false));
    RegKey refused(&recorder);
    recorder.refuse = false;
    ASSERT_TRUE(refused.open(HKEY_CURRENT_USER, path.c_str(), false));
    recorder.refuse = true;
    EXPECT_FALSE(refused.writeString("Kept", "changed"));
    EXPECT_FALSE(refused.deleteValue("Kept"));
    EXPECT_EQ(storedValue(HKEY_CURRENT_USER, path, "Kept").data, sz("k"));
    ASSERT_TRUE(plain.deleteValue("Kept"));
    plain.close();
    EXPECT_FALSE(refused.deleteKey(HKEY_CURRENT_USER, path.c_str()));
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, path));
}

// An earlier installation's folder left for another: its files and emptied folders go through
// the journal and come back byte for byte; what is not ours, or cannot be copied aside, stays.
TEST_F(JournalTest, DeletedFilesAndRemovedFoldersComeBackOnRollback) {
    const std::string root = tempDirectory() + "mossel-journal-left";
    const std::string folder = root + "\\Old\\Mossel";
    removeDirectoryTree(root);
    ASSERT_TRUE(createDirectoryTree(folder.c_str()));
    ASSERT_TRUE(writeFile(root + "\\keep.txt", "not ours"));
    const std::map<std::string, std::string> ours = {
        {folder + "\\PhoneMossel.exe", std::string("MZ\0\x01\xff program", 14)},
        {folder + "\\PhoneMossel.hlp", "help"},
        {folder + "\\PhoneMossel.cnt", "contents"},
        {folder + "\\PhoneMossel.GID", "index"}};
    for (const auto& file : ours) ASSERT_TRUE(writeFile(file.first, file.second));
    TestContext context("", 2);  // a second product's names are looked for too
    for (unsigned i = 0; i < context->productCount; ++i) context->selected[i] = 1;

    for (bool rollBack : {true, false}) {
        SCOPED_TRACE(rollBack ? "rolled back" : "committed");
        Journal journal;
        for (unsigned i = 0; i < context->productCount; ++i)
            deleteProductFiles(*context, i, folder.c_str(), &journal);
        removeFolderAndEmptyParents(folder.c_str(), &journal);
        EXPECT_FALSE(fileExists(root + "\\Old"));
        EXPECT_EQ(fileContent(root + "\\keep.txt"), "not ours");  // and so root stays
        EXPECT_FALSE(journal.failed());
        if (!rollBack) {
            journal.commit();
            break;
        }
        EXPECT_TRUE(journal.rollBack(nullptr, 0));
        for (const auto& file : ours) EXPECT_EQ(fileContent(file.first), file.second) << file.first;
    }
    EXPECT_FALSE(fileExists(root + "\\Old"));

    // A file that cannot be copied aside is not deleted, and keeps its folder; the journal
    // has not failed for that.
    ASSERT_TRUE(createDirectoryTree(folder.c_str()));
    for (const auto& file : ours) ASSERT_TRUE(writeFile(file.first, file.second));
    const std::string held = folder + "\\PhoneMossel.hlp";
    HeldFile holder(held);
    ASSERT_TRUE(holder.held());
    {
        Journal journal;
        deleteProductFiles(*context, 0, folder.c_str(), &journal);
        removeFolderAndEmptyParents(folder.c_str(), &journal);
        EXPECT_FALSE(journal.failed());
        EXPECT_TRUE(fileExists(held));
        EXPECT_FALSE(fileExists(folder + "\\PhoneMossel.exe"));
        EXPECT_TRUE(journal.rollBack(nullptr, 0));
    }
    holder.release();
    for (const auto& file : ours) EXPECT_EQ(fileContent(file.first), file.second) << file.first;
    removeDirectoryTree(root);
}

namespace {

// The copies aside of a journal, in memory (the temporary folder's "QK" files) or on disk
// (numbered after the journal's file).
std::vector<std::string> copiesOf(const std::string& journalFile) {
    return journalFile.empty() ? matchingFiles(tempDirectory() + "QK*.tmp")
                               : matchingFiles(journalFile + ".*");
}

DWORD attributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }

}  // namespace

// A read-only file of the earlier installation: replaced (recorded as it is replaced, or
// ahead), deleted, put back with its attributes; its copy aside, read-only as Windows copies
// it (Wine drops the attribute, so the test sets it), still goes after the commit and after
// the rollback. Recorded ahead, it stays read-only until its record is on disk.
TEST_F(JournalTest, AReadOnlyFileIsReplacedAndPutBackWithItsAttributesAndNoCopyStays) {
    const std::string dir = scratchDirectory("mossel-journal-readonly");
    const std::string file = dir + "\\PhoneMossel.hlp";
    const std::string journalFile = dir + "\\PhoneMossel.jnl";
    const DWORD readOnly = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
    for (bool onDisk : {false, true}) {
        for (int way : {0, 1, 2}) {
            const bool deleting = way == 2, ahead = way == 1;
            for (bool rollBack : {false, true}) {
                SCOPED_TRACE(std::string(onDisk ? "on disk, " : "in memory, ") +
                             (deleting ? "deleted, " : ahead ? "recorded ahead, replaced, " : "replaced, ") +
                             (rollBack ? "rolled back" : "committed"));
                SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                ASSERT_TRUE(writeFile(file, "earlier help"));
                ASSERT_TRUE(SetFileAttributesA(file.c_str(), readOnly));
                const std::vector<std::string> before = copiesOf(onDisk ? journalFile : "");
                {
                    Journal journal;
                    if (onDisk) {
                        ASSERT_TRUE(journal.keepOnDisk(journalFile.c_str(), "PhoneMossel"));
                    }
                    if (deleting) {
                        ASSERT_TRUE(journal.fileDeleting(file.c_str()));
                        EXPECT_TRUE(DeleteFileA(file.c_str()));
                    } else {
                        if (ahead) {
                            journal.beginRecordingAhead();
                            ASSERT_TRUE(journal.fileChanging(file.c_str()));
                            EXPECT_TRUE(attributesOf(file) & FILE_ATTRIBUTE_READONLY);
                            ASSERT_TRUE(journal.endRecordingAhead());
                        }
                        ASSERT_TRUE(journal.fileChanging(file.c_str()));
                        journal.forgetRecordedAhead();
                        EXPECT_TRUE(writeFile(file, "new help"));
                    }
                    std::vector<std::string> made = copiesOf(onDisk ? journalFile : "");
                    std::vector<std::string> added;
                    for (const std::string& c : made)
                        if (c != journalFile &&
                            std::find(before.begin(), before.end(), c) == before.end())
                            added.push_back(c);
                    ASSERT_EQ(added.size(), 1u);
                    EXPECT_FALSE(attributesOf(added[0]) & FILE_ATTRIBUTE_READONLY);
                    ASSERT_TRUE(SetFileAttributesA(added[0].c_str(), FILE_ATTRIBUTE_READONLY));
                    if (rollBack) {
                        EXPECT_TRUE(journal.rollBack(nullptr, 0));
                        EXPECT_EQ(fileContent(file), "earlier help");
                        EXPECT_TRUE(attributesOf(file) & FILE_ATTRIBUTE_READONLY);
                    } else {
                        journal.commit();
                    }
                    EXPECT_FALSE(fileExists(added[0]));
                }
                EXPECT_FALSE(fileExists(journalFile));
            }
        }
    }
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    removeDirectoryTree(dir);
}

namespace {

// A journal file as a stopped run leaves it, built record by record.
class JournalBytes {
public:
    explicit JournalBytes(const char* owner = "PhoneMossel") {
        bytes_.resize(journalHeaderSize(owner));
        encodeJournalHeader(owner, reinterpret_cast<unsigned char*>(&bytes_[0]), bytes_.size());
    }
    JournalBytes& add(JournalTag tag, unsigned char root, const std::string& path,
                      const std::string& name = "", uint32_t type = 0) {
        JournalRecord r = {};
        r.tag = tag;
        r.root = root;
        r.type = type;
        std::string p = path + '\0', n = name.empty() ? "" : name + '\0';
        if (tag == kJournalValue && name.empty()) n = std::string(1, '\0');
        r.path = p.data();
        r.pathSize = static_cast<uint32_t>(p.size());
        r.name = n.data();
        r.nameSize = static_cast<uint32_t>(n.size());
        std::string record(journalRecordSize(r), '\0');
        encodeJournalRecord(r, reinterpret_cast<unsigned char*>(&record[0]), record.size());
        std::string entry(journalEntrySize(record.size()), '\0');
        frameJournalEntry(reinterpret_cast<const unsigned char*>(record.data()), record.size(),
                          reinterpret_cast<unsigned char*>(&entry[0]), entry.size());
        bytes_ += entry;
        return *this;
    }
    std::string bytes_;
};

}  // namespace

// What a stopped run left, finished at the next start: undone, or its commit completed;
// a foreign or newer file is never replayed; a damaged one is replayed back to the damage
// and kept aside; and a recovery run twice ends the same.
TEST_F(JournalTest, AJournalLeftOnDiskIsFinishedAtTheNextStart) {
    const std::string dir = scratchDirectory("mossel-journal-recover");
    const std::string journalFile = dir + "\\PhoneMossel.jnl";
    const std::string key = std::string(kScratch) + "\\Made";
    const std::string file = dir + "\\PhoneMossel.exe", copy = journalFile + ".2";
    const JournalBytes unfinished = JournalBytes()
        .add(kJournalKeyCreated, 0, kScratch)
        .add(kJournalKeyCreated, 0, key)
        .add(kJournalFileReplaced, 0, file, copy)
        .add(kJournalValue, 0, key, "Name");
    std::string torn = unfinished.bytes_ + JournalBytes().add(kJournalValue, 0, key, "Other")
                                               .bytes_.substr(journalHeaderSize("PhoneMossel"), 9);
    // The third record damaged: the fourth is replayed (the value goes), nothing before it.
    std::string damaged = unfinished.bytes_;
    damaged[JournalBytes().add(kJournalKeyCreated, 0, kScratch).add(kJournalKeyCreated, 0, key)
                .bytes_.size() + 6] ^= 1;
    JournalBytes committed = unfinished;
    committed.add(kJournalCommitted, 0, "");
    JournalBytes foreignOwner("WebMossel");
    foreignOwner.add(kJournalKeyCreated, 0, kScratch);
    // A later format, its header checksum made again as a later setup writes it.
    std::string newer = JournalBytes().bytes_;
    newer[8] = kJournalFormatVersion + 1;
    const uint32_t crc = crc32Update(0, newer.data(), newer.size() - 4);
    for (int i = 0; i < 4; ++i) newer[newer.size() - 4 + i] = static_cast<char>(crc >> (8 * i));

    struct Case {
        const char* what;
        std::string bytes;
        JournalRecovery outcome;
        bool undone;        // the run's key and value gone, the file put back
        bool journalGone;   // else the file stays as it was
    };
    const Case cases[] = {
        {"unfinished", unfinished.bytes_, kJournalRolledBack, true, true},
        {"torn last record", torn, kJournalRolledBack, true, true},
        {"committed", committed.bytes_, kJournalCommitFinished, false, true},
        {"damaged third record", damaged, kJournalStoppedDamaged, false, true},
        {"another product's", foreignOwner.bytes_, kJournalLeftForeign, false, false},
        {"a text", "[boot]\r\n", kJournalLeftForeign, false, false},
        {"a later format", newer, kJournalLeftNewer, false, false},
        // Stopped while the journal was made: no record, so nothing to undo; it goes.
        {"a header cut short", JournalBytes().bytes_.substr(0, 10), kJournalNone, false, true},
        {"empty", "", kJournalNone, false, true},
    };
    for (const Case& c : cases) {
        for (int runs : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + (runs == 2 ? ", recovered twice" : ""));
            // The run's changes: a key with a value, a file replaced (its copy beside the
            // journal), and two copies whose group of records never got written (numbers 4
            // and 5).
            ASSERT_TRUE(setString(HKEY_CURRENT_USER, key, "Name", "the run's"));
            ASSERT_TRUE(writeFile(file, "the run's program"));
            ASSERT_TRUE(writeFile(copy, "earlier program"));
            ASSERT_TRUE(writeFile(journalFile + ".4", "an orphan copy"));
            ASSERT_TRUE(writeFile(journalFile + ".5", "another orphan copy"));
            ASSERT_TRUE(writeFile(journalFile, c.bytes));
            char reason[512], again[512];
            for (int i = 0; i < runs; ++i) {
                JournalRecovery outcome = Journal::recover(journalFile.c_str(), "PhoneMossel",
                                                           i == 0 ? reason : again, sizeof reason);
                EXPECT_EQ(outcome, i == 0 || !c.journalGone ? c.outcome : kJournalNone);
            }
            EXPECT_EQ(keyExists(HKEY_CURRENT_USER, kScratch), !c.undone);
            EXPECT_EQ(fileContent(file), c.undone ? "earlier program" : "the run's program");
            EXPECT_EQ(fileExists(journalFile), !c.journalGone);
            if (!c.journalGone) {
                EXPECT_EQ(fileContent(journalFile), c.bytes);
            }
            if (c.outcome == kJournalStoppedDamaged) {
                // Kept aside with its copies, whose names the next journal may take.
                EXPECT_EQ(fileContent(journalFile + ".damaged"), c.bytes);
                EXPECT_EQ(fileContent(journalFile + ".damaged.2"), "earlier program");
                EXPECT_FALSE(fileExists(copy));
                EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, key, "Name"));
                EXPECT_NE(std::string(reason).find("damaged"), std::string::npos) << reason;
            } else {
                EXPECT_EQ(fileExists(copy), !c.undone && c.outcome != kJournalCommitFinished);
                EXPECT_EQ(fileExists(journalFile + ".4"), !c.undone);
                EXPECT_EQ(fileExists(journalFile + ".5"), !c.undone);
            }
            deleteKeyTree(HKEY_CURRENT_USER, kScratch);
            for (const std::string& f : matchingFiles(dir + "\\*")) DeleteFileA(f.c_str());
        }
    }
    removeDirectoryTree(dir);
}

// No room for the journal: a change whose record cannot reach the disk is refused before it
// is made, the journal counts as failed, and its rollback undoes what was recorded before.
// The journal's own folder (the Windows folder) cannot be filled in a test: here its file
// lies on a small drive of its own (R:, with-test-drives.sh) that the test fills up.
TEST(FullDrive, NoRoomForARecordRefusesItsChangeAndTheRunRollsBack) {
    if (!getenv("MOSSEL_SIZED_DRIVES")) GTEST_SKIP() << "no small drive mapped";
    const std::string path = "R:\\PhoneMossel.jnl", filler = "R:\\filler.bin";
    const std::string dir = scratchDirectory("journal-full");
    deleteKeyTree(HKEY_CURRENT_USER, kScratch);
    ASSERT_TRUE(writeFile(dir + "\\kept.txt", "earlier"));
    const RegistrySnapshot before = takeSnapshot();
    {
        Journal journal;
        ASSERT_TRUE(journal.keepOnDisk(path.c_str(), "PhoneMossel"));
        // Every byte the drive has left goes to another file.
        HANDLE fill = CreateFileA(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(fill, INVALID_HANDLE_VALUE);
        std::vector<char> block(65536, 'f');
        for (DWORD size = 65536; size > 0; size /= 2) {
            DWORD written = 0;
            while (WriteFile(fill, block.data(), size, &written, nullptr) && written == size) {
            }
        }
        CloseHandle(fill);
        // The journal's file still has room in what the drive gave it already: values are
        // written until a record no longer fits. The refused one is not made.
        const std::string data(300, 'v');
        RegKey key(&journal);
        int made = 0;
        std::string refused;
        for (int i = 0; i < 200 && refused.empty(); ++i) {
            const std::string name = "value " + std::to_string(i);
            if (key.open(HKEY_CURRENT_USER, kScratch, false) &&
                key.writeString(name.c_str(), data.c_str())) {
                ++made;
            } else {
                refused = name;
            }
        }
        ASSERT_FALSE(refused.empty()) << "the journal never ran out of room";
        EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, kScratch, refused));
        EXPECT_TRUE(journal.failed());
        printf("%d values recorded and made before the drive was full\n", made);
        // Neither is a file replaced or created: its caller is told not to.
        EXPECT_FALSE(journal.fileChanging((dir + "\\kept.txt").c_str()));
        EXPECT_FALSE(journal.fileChanging((dir + "\\new.txt").c_str()));
        EXPECT_EQ(fileContent(dir + "\\kept.txt"), "earlier");
        EXPECT_TRUE(journal.rollBack(nullptr, 0));
    }
    expectUnchanged(before);
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(matchingFiles("R:\\PhoneMossel.jnl*"), std::vector<std::string>());
    DeleteFileA(filler.c_str());
    removeDirectoryTree(dir);
}
