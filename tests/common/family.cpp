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
    deleteValue(HKEY_LOCAL_MACHINE, std::string(kWindows) + "\\Shell Extensions\\Approved", kClsid);
}
