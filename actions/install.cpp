#include "actions/install.h"

#include <windows.h>

#include "actions/copyfiles.h"
#include "actions/findmenu.h"
#include "actions/installpath.h"
#include "actions/journal.h"
#include "actions/pending.h"
#include "actions/registration.h"
#include "actions/removal.h"
#include "actions/settings.h"
#include "actions/shortcut.h"
#include "actions/uninstallentry.h"
#include "model/catalogue.h"
#include "model/choices.h"
#include "model/context.h"
#include "model/install_progress.h"
#include "support/text.h"

unsigned installationSteps(const SetupContext& context) {
    return 5 * selectedProductCount(context) + 4;
}

namespace {

// Undoes the run, keeping the reason already in errorText; the files that could not be put
// back are named after it.
InstallOutcome rollBack(SetupContext& context, Journal& journal) {
    return journal.rollBack(context.errorText, sizeof context.errorText)
               ? kInstallFailed
               : kInstallFailedNotPutBack;
}

// Whether two paths name one existing file, as a folder reached through a link does.
bool sameFile(const char* a, const char* b) {
    BY_HANDLE_FILE_INFORMATION info[2];
    const char* paths[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        HANDLE file = paths[i] ? CreateFileA(paths[i], 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                             FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr)
                               : INVALID_HANDLE_VALUE;
        if (file == INVALID_HANDLE_VALUE) return false;
        BOOL known = GetFileInformationByHandle(file, &info[i]);
        CloseHandle(file);
        if (!known) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// The earlier installation's files in the folder left for another, then the folder once
// empty; what is not ours stays, and the folder with it. A folder that turns out to hold the
// files just copied (another name of the new one) is left alone.
void leaveEarlierFolder(const SetupContext& context, const char* folder, Journal& journal) {
    for (unsigned i = 0; i < context.productCount; ++i) {
        char earlier[kPathCapacity], installed[kPathCapacity];
        if (context.selected[i] &&
            sameFile(folderFilePath(folder, context.products[i].exeFile, earlier),
                     installedFilePath(context, i, context.products[i].exeFile, installed)))
            return;
    }
    for (unsigned i = 0; i < context.productCount; ++i)
        if (context.selected[i]) deleteProductFiles(context, i, folder, &journal);
    removeFolderAndEmptyParents(folder, &journal);
}

InstallOutcome registryFailed(SetupContext& context, Journal& journal) {
    context.setError(txtCannotUpdateRegistry.text());
    return rollBack(context, journal);
}

}  // namespace

InstallOutcome installProducts(SetupContext& context, const SetupChoices& choices,
                               InstallProgress& progress, const char* earlierFolder) {
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (!context.selected[i]) continue;
        char* dir = context.products[i].installDir;
        if (!copyText(dir, kPathCapacity, choices.installPath)) dir[0] = '\0';
    }
    context.setError(txtUnknownError.text());

    // Every change goes through the journal, which keeps what it replaces: a failure puts
    // back exactly what the run changed, an earlier installation included.
    // It is kept on disk, so that a run stopped from outside is undone at the next start.
    Journal journal;
#ifndef MOSSEL_JOURNAL_IN_MEMORY  // defined only for the benchmark's comparison build
    // A machine that is simply restarted mends itself: a RunOnce value runs the uninstaller,
    // written beside the journal (where only administrators can write, unlike the folder
    // setup.exe was started from), very silently with /RECOVER; value, program and journal
    // are made in that order.
    char journalPath[kPathCapacity] = "", recoveryProgram[kPathCapacity] = "";
    if (!Journal::pathFor(context.displayName, journalPath, sizeof journalPath) ||
        !Journal::recoveryProgramFor(journalPath, recoveryProgram, sizeof recoveryProgram)) {
        context.setError(txtCannotCopy.text(), journalPath);
        return kInstallFailed;
    }
    if (!Journal::registerRecoveryAtRestart(journalPath) ||
        !writeRecoveryProgram(recoveryProgram) ||
        !journal.keepOnDisk(journalPath, context.displayName)) {
        Journal::unregisterRecoveryAtRestart(journalPath);
        context.setError(txtCannotCopy.text(), journalPath);
        return kInstallFailed;
    }
#endif
    if (!copyProductFiles(context, progress, &journal)) return rollBack(context, journal);
    progress.step();
    progress.setStatus(txtModifyingRegistry.text());
    if (!commitAll(choices, &journal) || !registerProductEntries(context, &journal) ||
        journal.failed())
        return registryFailed(context, journal);
    progress.step();
    progress.setStatus(txtAddingFindMenu.text());
    if (choices.desktopIcon) {
        createDesktopShortcuts(context, &journal);
        // A link already there that could not be kept is not overwritten: the run stops.
        char link[kPathCapacity];
        if (journal.failed()) {
            context.setError(txtCannotCopy.text(),
                             desktopShortcutPath(context, 0, link) ? link : "");
            return rollBack(context, journal);
        }
    }
    if (!registerFindMenuExtension(context, &journal)) return registryFailed(context, journal);
    notifyTaskbar();
    if (!writeUninstallEntries(context, &journal)) return registryFailed(context, journal);
    if (!cancelPendingDeletions(context, &journal) || journal.failed())
        return registryFailed(context, journal);
    // Last, with the new installation registered: until here the earlier one is whole.
    if (earlierFolder) {
        leaveEarlierFolder(context, earlierFolder, journal);
        if (journal.failed()) return registryFailed(context, journal);
    }
    progress.step();
    progress.setStatus(txtSetupComplete.text());
    journal.commit();
    return kInstalled;
}
