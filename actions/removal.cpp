#include "actions/removal.h"

#include <windows.h>
#include <shlobj.h>

#include "actions/pending.h"
#include "actions/findmenu.h"
#include "actions/installed_files.h"
#include "actions/journal.h"
#include "actions/registration.h"
#include "actions/restart_deletion.h"
#include "actions/stop_point.h"
#include "actions/uninstallentry.h"
#include "model/context.h"
#include "model/family_keys.h"
#include "registry/regkey.h"
#include "support/paths.h"
#include "support/paths_rules.h"
#include "support/system.h"
#include "support/text.h"

enum { kKeyCapacity = 1024 };

// Between the steps of the removal: a stop there in the stop-point tests' uninstaller.
void removalStep() { stopPoint(); }

static bool joinKey(char* out, const char* parent, const char* name) {
    return copyText(out, kKeyCapacity, parent) && appendText(out, kKeyCapacity, "\\") &&
           appendText(out, kKeyCapacity, name);
}

// No family product left: the Find-menu node is gone or has no product subkey.
static bool noFamilyProductLeft(RegKey& key) {
    bool left = key.open(HKEY_LOCAL_MACHINE, kFindExtensionsKey, true) && key.hasSubkeys();
    key.close();
    return !left;
}

// Windows keeps its own search extensions under the family node's parent; where it has none
// (Wine, a 64-bit system's 32-bit view) the installation made that key, and an empty one goes
// with the family node. One with a subkey or a value stays.
static void removeEmptyFindExtensionsParent(RegKey& key) {
    char parent[kKeyCapacity];
    if (!copyText(parent, sizeof parent, kFindExtensionsKey)) return;
    char* slash = const_cast<char*>(lastSeparator(parent, isLeadByte));
    if (!slash) return;
    *slash = '\0';
    DWORD subkeys = 1, values = 1, longestSubkey = 0, longestName = 0, longestData = 0;
    bool empty = key.open(HKEY_LOCAL_MACHINE, parent, true) &&
                 key.queryInfo(&subkeys, &longestSubkey, &values, &longestName, &longestData) &&
                 subkeys == 0 && values == 0;
    key.close();
    if (empty) key.deleteKey(HKEY_LOCAL_MACHINE, parent);
}

static void removeSharedRegistryEntries(RegKey& key) {
    static const FamilyKey kFamilyKeys[] = {FamilyBrowser, FamilyMailer, FamilyUpdates,
                                            FamilyRoot};
    for (FamilyKey which : kFamilyKeys) deleteFamilyKey(key, which, nullptr);
    key.deleteKey(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel");
    if (key.open(HKEY_CURRENT_USER, "Software\\DodazuVoze", true) && !key.hasSubkeys())
        key.deleteKey(HKEY_CURRENT_USER, "Software\\DodazuVoze");
    key.deleteKey(HKEY_LOCAL_MACHINE, kFindExtensionsKey);
    removeEmptyFindExtensionsParent(key);
    key.deleteKey(HKEY_CLASSES_ROOT, kFindMenuServerKey);
    key.deleteKey(HKEY_CLASSES_ROOT, kFindMenuClassKey);
    if (!isWindows9x()) {
        RegKey approved;
        if (approved.open(HKEY_LOCAL_MACHINE, kApprovedExtensionsKey, true) &&
            approved.open(HKEY_LOCAL_MACHINE, kApprovedExtensionsKey, false))
            approved.deleteValue(kFindMenuClassId);
        approved.close();
    }
}

void removeRegistryEntries(const SetupContext& context) {
    bool sharedRemoved = false;
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (!context.selected[i]) continue;
        const ProductRecord& product = context.products[i];
        removeLegacyMachineKey(product.shortName);
        removalStep();

        RegKey key;
        char path[kKeyCapacity];
        deleteFamilyKey(key, FamilyProduct, product.shortName);
        removalStep();
        if (joinKey(path, kFindExtensionsKey, product.productName))
            key.deleteKey(HKEY_LOCAL_MACHINE, path);
        removalStep();
        if (!sharedRemoved && noFamilyProductLeft(key)) {
            sharedRemoved = true;
            removeSharedRegistryEntries(key);
            removalStep();
        }

        if (copyText(path, sizeof path, product.productName) &&
            appendText(path, sizeof path, "Search"))
            unregisterFileType(path);
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
        key.close();
        removalStep();
    }
    notifyTaskbar();
}

void removeUninstallEntries(const SetupContext& context) {
    for (unsigned i = 0; i < context.productCount; ++i) {
        char path[kKeyCapacity];
        RegKey key;
        if (context.selected[i] && joinKey(path, kUninstallKey, context.products[i].productName))
            key.deleteKey(HKEY_LOCAL_MACHINE, path);
    }
}

void removeFolderAndEmptyParents(const char* folder, Journal* journal) {
    char directory[kPathCapacity];
    if (!folder || !copyText(directory, sizeof directory, folder)) return;
    int length = lstrlenA(directory);
    if (length > 0 && endsWithSeparator(directory, isLeadByte)) directory[length - 1] = '\0';
    for (;;) {
        // A bare "X:" names the drive's current directory, never one of ours.
        if (lstrlenA(directory) <= 2) return;
        // In a removal, one already gone (a removal stopped after it, run again) leaves its
        // parents to look at, as if it had gone now.
        if (journal || fileAttributes(directory) != INVALID_FILE_ATTRIBUTES) {
            if ((journal && !journal->directoryRemoving(directory)) || !RemoveDirectoryA(directory))
                return;
            removalStep();
        }
        char* slash = const_cast<char*>(lastSeparator(directory, isLeadByte));
        if (!slash) return;
        *slash = '\0';
    }
}

static void deleteFile(const char* path, Journal* journal) {
    if (path && (!journal || journal->fileDeleting(path)) && DeleteFileA(path)) removalStep();
}

void deleteProductFiles(const SetupContext& context, unsigned index, const char* folder,
                        Journal* journal) {
    const ProductRecord& product = context.products[index];
    const char* const files[] = {product.exeFile, product.helpFile, product.helpContentsFile,
                                 product.helpIndexFile};
    char path[kPathCapacity];
    for (const char* file : files) deleteFile(folderFilePath(folder, file, path), journal);
}

static void removeSharedFiles(const SetupContext& context, bool* wininitWritten) {
    char directory[kPathCapacity];
    if (getSetupTempDirectory(directory, sizeof directory)) {
        deleteMatchingFiles(directory, "*.*");
        RemoveDirectoryA(directory);
    }
    if (temporaryFolder(directory, sizeof directory)) deleteMatchingFiles(directory, "*.qka");
    // Gone already (a removal run again) is not held: nothing is left to schedule.
    if (context.shellExtensionPath && !DeleteFileA(context.shellExtensionPath) &&
        fileAttributes(context.shellExtensionPath) != INVALID_FILE_ATTRIBUTES &&
        !deletionPending(context.shellExtensionPath) &&
        scheduleDeletion(context.shellExtensionPath, "QK1"))
        *wininitWritten = true;
}

void removeInstalledFiles(const SetupContext& context, const char* folder) {
    bool sharedRemoved = false;
    bool wininitWritten = false;
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (!context.selected[i]) continue;
        const ProductRecord& product = context.products[i];
        deleteProductFiles(context, i, folder, nullptr);
        removeFolderAndEmptyParents(folder, nullptr);

        RegKey key;
        if (!sharedRemoved && noFamilyProductLeft(key)) {
            sharedRemoved = true;
            removeSharedFiles(context, &wininitWritten);
        }
        removalStep();
        // The uninstaller may be the running program: it only ever goes at the restart. A
        // removal run again after a stop schedules it once.
        char temporaryKey[16];
        wsprintfA(temporaryKey, "QK%x", i + 2);
        const char* uninstaller = pathOrNull(product.uninstallerPath);
        if (!deletionPending(uninstaller) && scheduleDeletion(uninstaller, temporaryKey))
            wininitWritten = true;
        key.close();
    }
    if (isWindows9x() && wininitWritten) {
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, "wininit.ini");
        rewriteDeferredDeletionKeys();
    }
}
