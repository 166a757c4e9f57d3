// The undo journal of an installation. Every change the run makes goes through it first: a
// registry value written or deleted, a key created or deleted (through a RegKey given the
// journal as its recorder), a file created or replaced, a folder created. The journal keeps
// the prior state of exactly that item; a rollback replays the records backwards, so that
// what the run never touched, and what others change meanwhile, stays as it is. A change
// that cannot be recorded is refused, and the journal remembers that it failed.
#pragma once
#include <windows.h>

#include <stddef.h>

#include "actions/journal_rules.h"
#include "registry/regkey.h"

// A growable heap block of bytes.
class ByteList {
public:
    ByteList() : data_(nullptr), size_(0), capacity_(0) {}
    ~ByteList();
    ByteList(const ByteList&) = delete;
    ByteList& operator=(const ByteList&) = delete;

    // Room for `count` more bytes at the end, or null when the heap is exhausted.
    unsigned char* grow(size_t count);
    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }
    void clear() { size_ = 0; }
    void shrink(size_t count) { size_ -= count < size_ ? count : size_; }

private:
    unsigned char* data_;
    size_t size_;
    size_t capacity_;
};

struct JournalRecord;

// What the recovery of a journal left by an earlier run found and did.
enum JournalRecovery {
    kJournalNone,           // no journal: nothing to do
    kJournalRolledBack,     // an interrupted run was undone
    kJournalCommitFinished, // a complete run had only its copies left: deleted
    kJournalLeftForeign,    // a file there is not our journal: never replayed, left alone
    kJournalLeftNewer,      // a later setup's journal: left to it
    kJournalStoppedDamaged, // damaged before its end: replayed back to the damage, kept aside
};

class Journal final : public RegChangeRecorder {
public:
    Journal() : failed_(false), allPutBack_(true), report_(nullptr), reportCapacity_(0) {}
    ~Journal();  // forgets what is left, deleting the copies, as commit()

    // Makes the journal durable: from now on every record reaches the file `path` (a new
    // file, never an existing one) before the change it covers, and the copies aside go
    // beside it, named after it and the number of the record to come ("<path>.<n>"), so
    // that a recovery finds one made just before a stop, whose record never got written. `owner` names the product whose recovery may replay it. False
    // (nothing written) when the file cannot be made.
    bool keepOnDisk(const char* path, const char* owner);
    // Where the durable journal of `owner` lives: a file in the Windows folder, which only
    // administrators can write to on the NT family and which the 9x family has as well.
    static bool pathFor(const char* owner, char* buffer, size_t capacity);
    // Looks for a journal left at `path` by a run that was stopped, and finishes it: an
    // unfinished run is replayed backwards (its copies deleted), a committed one has its
    // copies deleted; then the file goes. A foreign or newer file stays untouched; a
    // damaged one is replayed back to the damage and renamed with ".damaged". `reason`
    // receives a sentence for the log (files not put back, where the damage is).
    static JournalRecovery recover(const char* path, const char* owner, char* reason,
                                   size_t capacity);
    // The recovery at the next start of Windows of the journal at `journalPath`: a RunOnce
    // value of HKLM named after the journal's file ("PhoneMossel.jnl") runs its recovery
    // program "<journalPath>.exe" (written by the caller) with /RECOVER. The value is made
    // before the program and the program before the journal, and they go in the reverse
    // order, so that a restart at any moment finds the program of a journal that is there;
    // a program not there (yet or any more) runs nothing, and Windows drops the value.
    static bool recoveryProgramFor(const char* journalPath, char* buffer, size_t capacity);
    static bool registerRecoveryAtRestart(const char* journalPath);
    // Deletes the recovery program (at the next restart when it is the program running),
    // then the RunOnce value.
    static void unregisterRecoveryAtRestart(const char* journalPath);
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    bool keyOpening(HKEY root, const char* path) override;
    bool keyDeleting(HKEY root, const char* path) override;
    bool valueChanging(HKEY root, const char* path, HKEY key, const char* name,
                       const wchar_t* wideName) override;

    // Before `path` is written: an existing file is copied aside (into a "QK" temporary
    // file), a missing one noted. False, and nothing may be written, when that fails or
    // when `path` is a folder.
    bool fileChanging(const char* path);
    // Before a folder tree is made: notes every level that does not exist yet.
    bool directoryCreating(const char* path);
    // Before `path` is deleted: an existing file is copied aside, as for fileChanging, and
    // comes back on a rollback. False when it cannot be copied aside (or is a folder): the
    // file must then stay. A deletion is never needed for the run to go on, so such a
    // refusal does not count as the journal failing.
    bool fileDeleting(const char* path);
    // Before an empty folder is removed: noted, so that a rollback makes it again. False
    // (the folder must stay, and the journal has not failed) when it cannot be.
    bool directoryRemoving(const char* path);

    // Whether some change was refused because it could not be recorded.
    bool failed() const { return failed_; }

    // A group: the records from here to endGroup() reach the file together, as one entry
    // with one flush, so none of the changes they cover may be made before endGroup()
    // returns true. Groups nest; the outermost one writes. False (the journal failed, and
    // the group's records are forgotten with their copies) when the entry could not be
    // written whole.
    void beginGroup();
    bool endGroup();
    // Recording ahead: the records from here to endRecordingAhead() are one group, and a
    // RegKey given this journal meanwhile records its changes without making them (the
    // same step is then run for real). After it, and until forgetRecordedAhead(), a change
    // whose item is among them is not recorded again: its prior state is there already.
    // An item recorded ahead that the real pass then leaves alone is undone to the state it
    // still has. With `refusalsCount` false, a change refused meanwhile does not make the
    // journal failed: the real pass asks again and fails in its own way.
    void beginRecordingAhead();
    bool endRecordingAhead(bool refusalsCount = true);
    void forgetRecordedAhead();
    bool rehearsing() const override;
    // Entries written to the file so far, each with one flush (the header not counted).
    unsigned long entriesWritten() const { return entriesWritten_; }

    // Undoes every recorded change, the last first, and deletes the copies put back. A file
    // that cannot be put back keeps its copy; for each, `notPutBack` (of `capacity` bytes,
    // holding a text) gets ". " and a sentence naming the file and its copy. True when
    // everything was put back.
    bool rollBack(char* notPutBack, size_t capacity);
    // After a successful run: forgets the record and deletes the copies.
    void commit();

private:
    bool store(const JournalRecord& record);   // false when there is no room
    bool writeGroup(size_t from);               // records_ from `from` on, as one entry
    // Whether `record`'s item was recorded ahead; then it is the stop before its change.
    bool recordedAhead(const JournalRecord& record);
    bool append(const JournalRecord& record);  // the same, marking the journal failed
    bool refuse();
    bool copyAside(const char* path);
    void finish(JournalTag how);                // commits or ends a rollback
    static void undo(const JournalRecord& record, void* self);

    ByteList records_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool recovering_ = false;  // replaying a journal found on disk
    char path_[MAX_PATH] = "";
    unsigned long entries_ = 0;  // records stored for the file, which number the copies aside
    unsigned long entriesWritten_ = 0;
    int groupDepth_ = 0;
    size_t groupFrom_ = 0;       // where in records_ the open group begins
    bool recordingAhead_ = false;
    bool failedBefore_ = false;  // failed_ when recording ahead began
    size_t aheadFrom_ = 0, aheadTo_ = 0;  // the records made ahead, in records_
    bool failed_;
    // During rollBack.
    bool allPutBack_;
    char* report_;
    size_t reportCapacity_;
};
