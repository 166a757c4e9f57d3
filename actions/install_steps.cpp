#include "actions/install_steps.h"

#include <windows.h>

#include "actions/copyfiles.h"
#include "actions/findmenu.h"
#include "actions/install_run.h"
#include "actions/installed_files.h"
#include "actions/journal.h"
#include "actions/pending.h"
#include "actions/registration.h"
#include "actions/removal.h"
#include "actions/settings.h"
#include "actions/shortcut.h"
#include "actions/uninstallentry.h"
#include "support/owners.h"
#include "model/catalogue.h"
#include "model/choices.h"
#include "model/context.h"
#include "model/install_progress.h"
#include "support/text.h"

unsigned installationSteps(const SetupContext& context) {
    return 5 * selectedProductCount(context) + 4;
}

namespace {

// Whether two paths name one existing file, as a folder reached through a link does.
bool sameFile(const char* a, const char* b) {
    BY_HANDLE_FILE_INFORMATION info[2];
    const char* paths[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        FileHandle file(paths[i] ? CreateFileA(paths[i], 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                               FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr)
                                 : INVALID_HANDLE_VALUE);
        if (!file.valid() || !GetFileInformationByHandle(file.get(), &info[i])) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// The earlier installation's files in the folder left for another, then the folder once
// empty; what is not ours stays, and the folder with it. A folder that turns out to hold the
// files just copied (another name of the new one) is left alone.
void leaveEarlierFolder(const SetupContext& context, const InstallRun& run, const char* folder) {
    for (unsigned i = 0; i < context.productCount; ++i) {
        char earlier[kPathCapacity], installed[kPathCapacity];
        if (context.selected[i] &&
            sameFile(folderFilePath(folder, context.products[i].exeFile, earlier),
                     run.filePath(context.products[i].exeFile, installed)))
            return;
    }
    for (unsigned i = 0; i < context.productCount; ++i)
        if (context.selected[i]) deleteProductFiles(context, i, folder, run.journal());
    removeFolderAndEmptyParents(folder, run.journal());
}

// A step that only writes the registry, run twice: first recording ahead (all its records
// in one group, one flush, nothing changed), then for real, each change already recorded.
// `written` tells whether the group reached the disk; when it did not, the step has not
// said why it failed.
template <typename Step>
bool recordedAheadThenMade(Journal& journal, Step step, bool* written) {
    journal.beginRecordingAhead();
    bool recorded = step();
    *written = journal.endRecordingAhead();
    bool made = recorded && *written && step();
    journal.forgetRecordedAhead();
    return made;
}

}  // namespace

bool keepRunJournal(const SetupContext& context, InstallRun& run) {
#ifdef MOSSEL_JOURNAL_IN_MEMORY  // defined only for the benchmark's comparison build
    (void)context;
    (void)run;
#else
    // A machine that is simply restarted mends itself: a RunOnce value runs the uninstaller,
    // written beside the journal (where only administrators can write, unlike the folder
    // setup.exe was started from), very silently with /RECOVER; value, program and journal
    // are made in that order.
    char journalPath[kPathCapacity] = "", recoveryProgram[kPathCapacity] = "";
    if (!Journal::pathFor(context.displayName, journalPath, sizeof journalPath) ||
        !Journal::recoveryProgramFor(journalPath, recoveryProgram, sizeof recoveryProgram))
        return run.fail(txtCannotCopy, journalPath);
    if (!Journal::registerRecoveryAtRestart(journalPath) ||
        !writeRecoveryProgram(recoveryProgram) ||
        !run.journal()->keepOnDisk(journalPath, context.displayName)) {
        Journal::unregisterRecoveryAtRestart(journalPath);
        return run.fail(txtCannotCopy, journalPath);
    }
#endif
    return true;
}

bool installProducts(const SetupContext& context, const SetupChoices& choices, InstallRun& run,
                     const char* earlierFolder) {
    // Every change goes through the journal, which keeps what it replaces: a failure puts
    // back exactly what the run changed, an earlier installation included.
    Journal& journal = *run.journal();
    InstallProgress& progress = *run.progress();
    if (!copyProductFiles(context, run)) return false;
    progress.step();
    progress.setStatus(txtModifyingRegistry.text());
    bool written = true;
    if (!recordedAheadThenMade(journal, [&] { return commitAll(choices, &journal); }, &written))
        return run.registryFailed();
    if (!recordedAheadThenMade(journal, [&] { return registerProductEntries(context, run); },
                               &written))
        return written ? false : run.registryFailed();
    notifyAssociationsChanged();
    if (journal.failed()) return run.registryFailed();
    progress.step();
    progress.setStatus(txtAddingFindMenu.text());
    // A link already there that could not be kept is not overwritten: the run stops.
    if (choices.desktopIcon && !createDesktopShortcuts(context, run)) return false;
    if (!recordedAheadThenMade(journal, [&] { return registerFindMenuExtension(context, run); },
                               &written))
        return written ? false : run.registryFailed();
    notifyTaskbar();
    if (!recordedAheadThenMade(journal, [&] { return writeUninstallEntries(context, run); },
                               &written))
        return written ? false : run.registryFailed();
    if (!cancelPendingDeletions(context, run)) return false;
    if (journal.failed()) return run.registryFailed();
    // Last, with the new installation registered: until here the earlier one is whole.
    if (earlierFolder) {
        leaveEarlierFolder(context, run, earlierFolder);
        if (journal.failed()) return run.registryFailed();
    }
    progress.step();
    progress.setStatus(txtSetupComplete.text());
    journal.commit();
    return true;
}
