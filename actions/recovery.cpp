/*
 * Runs at start-up to finish a journal that an earlier run left behind, and turns the outcome into
 * a message for the user and an exit code.
 */
#include "actions/recovery.h"

#include "actions/journal.h"
#include "model/catalogue.h"
#include "model/context.h"
#include "model/exit_codes.h"
#include "support/paths.h"
#include "support/text.h"

int recoverInterruptedRun(const SetupContext& context, char* message, size_t capacity) {
    if (capacity) message[0] = '\0';
    char path[kPathCapacity];
    // If this product has no journal path, there is nothing to recover.
    if (!Journal::pathFor(context.displayName, path, sizeof path)) return kExitSuccess;
    char reason[2048];
    switch (Journal::recover(path, context.displayName, reason, sizeof reason)) {
    case kJournalRolledBack:
        expandMessageInto(message, capacity, txtInterruptedUndone.text(), context.displayName,
                          reason);
        break;
    case kJournalStoppedDamaged:
        expandMessageInto(message, capacity, txtInterruptedDamaged.text(), context.displayName,
                          reason);
        break;
    case kJournalLeftForeign:
        // This message names the journal's path instead of the product.
        expandMessageInto(message, capacity, txtInterruptedForeign.text(), path);
        break;
    case kJournalLeftNewer:
        expandMessageInto(message, capacity, txtInterruptedNewer.text(), context.displayName);
        // Only a newer setup's journal stops the program; every other outcome returns
        // kExitSuccess.
        return kExitNewerJournal;
    case kJournalNone:
    case kJournalCommitFinished:
        break;
    }
    return kExitSuccess;
}
