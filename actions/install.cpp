#include "actions/install.h"

#include "actions/copyfiles.h"
#include "actions/findmenu.h"
#include "actions/footprint.h"
#include "actions/pending.h"
#include "actions/registration.h"
#include "actions/settings.h"
#include "actions/shortcut.h"
#include "actions/uninstallentry.h"
#include "model/catalogue.h"
#include "model/choices.h"
#include "model/context.h"
#include "model/install_progress.h"
#include "support/text.h"

unsigned installationSteps() { return 5 * selectedProductCount() + 4; }

bool installProducts(SetupContext& context, const SetupChoices& choices,
                     InstallProgress& progress) {
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (!context.selected[i]) continue;
        heapFree(context.products[i].installDir);
        char* dir = static_cast<char*>(heapAlloc(kPathCapacity));
        if (dir) copyText(dir, kPathCapacity, choices.installPath);
        context.products[i].installDir = dir;
    }
    context.setError(txtUnknownError.text());

    // A failure puts back exactly what was there before, an earlier installation included:
    // everything the run may touch is recorded before its first change.
    Footprint footprint;
    footprint.recordRegistry(context);
    if (!copyProductFiles(context, progress, &footprint)) {
        footprint.restore();
        return false;
    }
    progress.step();
    progress.setStatus(txtModifyingRegistry.text());
    if (!commitAll(choices)) {
        context.setError(txtCannotUpdateRegistry.text());
        footprint.restore();
        return false;
    }
    registerProductEntries(context);
    progress.step();
    progress.setStatus(txtAddingFindMenu.text());
    if (choices.desktopIcon) createDesktopShortcuts(context);
    registerFindMenuExtension(context);
    notifyTaskbar();
    writeUninstallEntries(context);
    cancelPendingDeletions(context);
    progress.step();
    progress.setStatus(txtSetupComplete.text());
    footprint.discard();
    return true;
}
