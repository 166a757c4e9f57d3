#include "actions/shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "actions/install_run.h"
#include "actions/journal.h"
#include "model/catalogue.h"
#include "model/context.h"
#include "model/family_keys.h"
#include "registry/regkey.h"
#include "support/owners.h"
#include "support/paths.h"
#include "support/text.h"

// The three interface ids this file needs. Linking them from the platform's GUID library
// would bring in its whole table, several times the size of the installer's own code.
static const CLSID kShellLinkClass = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID kShellLinkA = {0x000214EE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID kPersistFile = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

const char kDesktopShortcutValue[] = "DesktopShortcut";

bool createShellLink(const char* target, const char* linkPath, const char* description) {
    // Only a successful initialisation (S_FALSE included) is balanced by CoUninitialize.
    HRESULT com = CoInitialize(nullptr);
    HRESULT result;
    {  // the interfaces are released before COM is uninitialised
        ComPointer<IShellLinkA> link;
        result = CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, kShellLinkA,
                                  link.out());
        if (SUCCEEDED(result)) {
            ComPointer<IPersistFile> file;
            result = link->QueryInterface(kPersistFile, file.out());
            if (SUCCEEDED(result)) {
                WCHAR widePath[kPathCapacity];
                // A link path that does not convert within the buffer is not saved at all.
                if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, kPathCapacity) == 0) {
                    result = E_FAIL;
                } else {
                    link->SetPath(target);
                    link->SetDescription(description);
                    result = file->Save(widePath, TRUE);
                }
            }
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return SUCCEEDED(result);
}

// The current user's desktop folder, or the all-users one; false when unknown. The look-up
// needs no owner window: it shows nothing. Its UTF-16 name is asked first: a profile outside
// the ANSI code page has an ANSI name with "?" in it. The 9x family has only the ANSI call.
static bool desktopFolder(char* path, bool allUsers) {
    LPITEMIDLIST items = nullptr;
    bool found = false;
    path[0] = '\0';
    if (SUCCEEDED(SHGetSpecialFolderLocation(
            nullptr, allUsers ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOP, &items)) && items) {
        typedef BOOL(WINAPI * WidePathCall)(LPCITEMIDLIST, LPWSTR);
        WidePathCall widePath = reinterpret_cast<WidePathCall>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("shell32.dll"), "SHGetPathFromIDListW")));
        wchar_t wide[MAX_PATH];
        if (widePath && widePath(items, wide))
            found = ansiFormOfPath(wide, path, kPathCapacity);
        else
            found = SHGetPathFromIDListA(items, path) != FALSE;
    }
    if (items) CoTaskMemFree(items);
    return found;
}

bool desktopShortcutPath(const SetupContext& context, unsigned index, char* link) {
    link[0] = '\0';
    return desktopFolder(link, context.allUsersDesktop) &&
           appendPathComponent(link, kPathCapacity, context.products[index].displayName) &&
           appendText(link, kPathCapacity, ".LNK");
}

bool createDesktopShortcuts(const SetupContext& context, InstallRun& run) {
    Journal* journal = run.journal();
    for (unsigned i = 0; i < context.productCount; ++i) {
        if (!context.selected[i]) continue;
        const ProductRecord& product = context.products[i];
        char link[kPathCapacity];
        if (!desktopShortcutPath(context, i, link)) continue;
        char path[kPathCapacity];
        const char* target = run.filePath(product.exeFile, path);
        if (!target || (journal && !journal->fileChanging(link))) continue;
        if (createShellLink(target, link, product.displayName)) {
            RegKey key(journal);
            if (openFamilyKey(key, FamilyProduct, product.shortName, false))
                key.writeDword(kDesktopShortcutValue, context.allUsersDesktop
                                                          ? kShortcutOnAllUsersDesktop
                                                          : kShortcutOnUserDesktop);
        }
    }
    if (!journal || !journal->failed()) return true;
    char link[kPathCapacity];
    return run.fail(txtCannotCopy, desktopShortcutPath(context, 0, link) ? link : "");
}

void removeDesktopShortcuts(const SetupContext& context) {
    for (unsigned i = 0; i < context.productCount; ++i) {
        char link[kPathCapacity];
        if (context.selected[i] && desktopShortcutPath(context, i, link)) DeleteFileA(link);
    }
}
