/*
 * Clears the family's registry traces in one pass. It deletes the vendor keys under the current
 * user and the machine. For each of the two products it deletes the extension and file-class keys
 * under HKEY_CLASSES_ROOT and the uninstall entry. It then deletes the extension's class, its
 * Find-menu entry and its approval value.
 */
#include "tests/common/family.h"

#include <string>

#include "tests/common/registry.h"

void removeFamilyRegistry() {
    const char kWindows[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    deleteKeyTree(HKEY_CURRENT_USER, "Software\\DodazuVoze");
    deleteKeyTree(HKEY_LOCAL_MACHINE, "Software\\DodazuVoze");
    for (const char* product : {"PhoneMossel", "NewsMossel"}) {
        deleteKeyTree(HKEY_CLASSES_ROOT, std::string(".") + product + "Search");
        deleteKeyTree(HKEY_CLASSES_ROOT, std::string(product) + "SearchFile");
        deleteKeyTree(HKEY_LOCAL_MACHINE, std::string(kWindows) + "\\Uninstall\\" + product);
    }
    deleteKeyTree(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kClsid);
    deleteKeyTree(HKEY_LOCAL_MACHINE, std::string(kWindows) + "\\explorer\\FindExtensions\\Mossels");
    // Wine has no FindExtensions of its own: an empty one is an installation's, and a fresh
    // system has none.
    const std::string findExtensions = std::string(kWindows) + "\\explorer\\FindExtensions";
    HKEY key;
    // Both counts start at 1 so that a failed query never looks empty.
    DWORD subkeys = 1, values = 1;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, findExtensions.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        bool empty = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                      &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                     subkeys == 0 && values == 0;
        RegCloseKey(key);
        // The FindExtensions key itself is deleted only when it is left with no subkeys and no
        // values.
        if (empty) RegDeleteKeyA(HKEY_LOCAL_MACHINE, findExtensions.c_str());
    }
    deleteValue(HKEY_LOCAL_MACHINE, std::string(kWindows) + "\\Shell Extensions\\Approved", kClsid);
}
