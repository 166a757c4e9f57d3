/*
 * Registers the Find-menu shell extension in the registry and tells the taskbar to refresh.
 * writeFindMenuEntries writes the class key, its in-process server (the run's shell extension
 * path, or "" when it has none), the shared FindExtensions node, one subkey per selected product
 * and, outside the 9x family, the Approved entry. Every write goes through a RegKey built on the
 * run's journal, and the first failed write ends the chain. registerFindMenuExtension hands such a
 * failure to the run. notifyTaskbar is independent and only messages the tray window.
 */
#include "actions/findmenu.h"

#include <windows.h>

#include "actions/install_run.h"
#include "actions/journal.h"
#include "model/context.h"
#include "registry/regkey.h"
#include "support/bytes.h"
#include "support/paths.h"
#include "support/system.h"

// The macro lets the same class id be joined into the key paths below by string-literal
// concatenation.
#define MOSSEL_FIND_CLSID "{7b2e51a4-3c9d-4f0e-a6b1-52c8d0e4f913}"

const char kFindMenuClassId[] = MOSSEL_FIND_CLSID;
const char kFindExtensionsKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer\\FindExtensions\\Mossels";
const char kApprovedExtensionsKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const char kFindMenuClassKey[] = "CLSID\\" MOSSEL_FIND_CLSID;
const char kFindMenuServerKey[] = "CLSID\\" MOSSEL_FIND_CLSID "\\InProcServer32";

static bool writeFindMenuEntries(const SetupContext& context, const InstallRun& run) {
    RegChangeRecorder* recorder = run.journal();
    // One key object is reopened in turn for each path, so every write lands in the key opened
    // last.
    RegKey key(recorder);
    if (!key.open(HKEY_CLASSES_ROOT, kFindMenuClassKey, false) ||
        !key.writeString("", "NetMossel Find Menu Extension") ||
        !key.open(HKEY_CLASSES_ROOT, kFindMenuServerKey, false) ||
        !key.writeString("ThreadingModel", "Apartment") ||
        !key.writeString("", context.shellExtensionPath ? context.shellExtensionPath : "") ||
        !key.open(HKEY_LOCAL_MACHINE, kFindExtensionsKey, false) ||
        !key.writeString("", kFindMenuClassId))
        return false;

    // Version 5 or later gets forMenuText as the menu text, and earlier systems get findMenuText.
    const bool searchMenu = isWindowsVersion5OrLater();
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (!context.selected[i]) continue;
        const ProductRecord& product = context.products[i];
        char subkey[1024];
        char path[kPathCapacity];
        const char* program = run.filePath(product.exeFile, path);
        // The subkey is FindExtensions\Mossels\<productName>. A name too long for the 1024-byte
        // buffer fails the whole step.
        if (!copyText(subkey, sizeof subkey, kFindExtensionsKey) ||
            !appendText(subkey, sizeof subkey, "\\") ||
            !appendText(subkey, sizeof subkey, product.productName) ||
            !key.open(HKEY_LOCAL_MACHINE, subkey, false) || !program ||
            !key.writeString("Path", program) ||
            !key.writeString("MenuText", searchMenu ? product.forMenuText : product.findMenuText) ||
            !key.writeString("HelpText", product.findHelpText))
            return false;
    }

    if (!isWindows9x()) {
        RegKey approved(recorder);
        if (!approved.open(HKEY_LOCAL_MACHINE, kApprovedExtensionsKey, false) ||
            !approved.writeString(kFindMenuClassId, "NetMossel"))
            return false;
    }
    key.close();
    return true;
}

bool registerFindMenuExtension(const SetupContext& context, InstallRun& run) {
    // A failed write is passed to run.registryFailed(), and its result becomes the step's result.
    return writeFindMenuEntries(context, run) || run.registryFailed();
}

void notifyTaskbar() {
    HWND taskbar = FindWindowExA(nullptr, nullptr, "Shell_TrayWnd", nullptr);
    // A hung shell must not hang the installation: give up after a few seconds.
    DWORD_PTR answer = 0;
    // Without a tray window nothing is sent, and the answer is never read.
    if (taskbar)
        SendMessageTimeoutA(taskbar, WM_COMMAND, 0x0001A065, 0, SMTO_ABORTIFHUNG, kTaskbarTimeout,
                            &answer);
}
