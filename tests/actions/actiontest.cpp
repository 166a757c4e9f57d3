/*
 * Deletes the family's registry keys, its file types and class key, its Find-menu and uninstall
 * entries, and its approved shell-extension value, so each action test starts and ends without
 * them.
 */
#include "tests/actions/actiontest.h"

#include <shlwapi.h>

void removeFamilyRegistry() {
    // Results are ignored because a key that is already absent leaves nothing to do, which lets
    // this run both before and after a test.
    SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\DodazuVoze");
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\DodazuVoze");
    SHDeleteKeyA(HKEY_CLASSES_ROOT, ".PhoneMosselSearch");
    SHDeleteKeyA(HKEY_CLASSES_ROOT, "PhoneMosselSearchFile");
    SHDeleteKeyA(HKEY_CLASSES_ROOT, ".NewsMosselSearch");
    SHDeleteKeyA(HKEY_CLASSES_ROOT, "NewsMosselSearchFile");
    SHDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{7b2e51a4-3c9d-4f0e-a6b1-52c8d0e4f913}");
    SHDeleteKeyA(HKEY_LOCAL_MACHINE,
                 "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer\\FindExtensions\\Mossels");
    SHDeleteKeyA(HKEY_LOCAL_MACHINE,
                 "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel");
    SHDeleteKeyA(HKEY_LOCAL_MACHINE,
                 "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NewsMossel");
    HKEY k;
    // The approval is a single value in a shared key, so only that value is deleted; if the key
    // cannot be opened there is nothing to remove.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved", 0,
                      KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
        RegDeleteValueA(k, "{7b2e51a4-3c9d-4f0e-a6b1-52c8d0e4f913}");
        RegCloseKey(k);
    }
}
