// Feeds arbitrary bytes to the reader of the journal file a recovery finds on disk.
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "actions/journal_rules.h"

static void visit(const JournalRecord& r, void* count) {
    if (!r.path || r.pathSize == 0) __builtin_trap();
    ++*static_cast<size_t*>(count);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::vector<unsigned char> data(bytes, bytes + size);  // exact size for the sanitizer
    JournalFileView view = readJournalFile(data.data(), data.size(), "PhoneMossel");
    if (view.state != kJournalFileOurs) return 0;
    if (view.replayFrom > view.replayTo || view.replayTo > size) __builtin_trap();
    size_t count = 0;
    // What the reader calls whole must replay whole.
    if (!replayJournalEntries(data.data(), view.replayFrom, view.replayTo, visit, &count))
        __builtin_trap();
    return 0;
}
