/*
 * Builds the paths of the family's settings keys, all under HKEY_CURRENT_USER, and opens or
 * deletes them through RegKey. Both entry points go through familyKeyPath. An unknown key kind or
 * a path over 1024 bytes therefore closes the key and returns false without touching the registry.
 */
#include "model/family_keys.h"

#include "registry/regkey.h"
#include "support/bytes.h"

const char kFamilyRootPath[] = "Software\\DodazuVoze\\NetMossel\\CurrentVersion";

enum { kFamilyPathCapacity = 1024 };

bool familyKeyPath(FamilyKey which, const char* shortName, HKEY* root, char* path,
                   size_t capacity) {
    static const char* const kLeaf[] = {"Browser", "Mailer", "Updates"};
    *root = nullptr;
    if (capacity) path[0] = '\0';
    // Checked before kLeaf is indexed. Only the first three kinds reach the table, FamilyProduct
    // takes the short name instead, and any value past FamilyRoot is refused here.
    if (which > FamilyRoot) return false;
    *root = HKEY_CURRENT_USER;
    if (!copyText(path, capacity, kFamilyRootPath)) return false;
    if (which == FamilyRoot) return true;
    const char* leaf = which == FamilyProduct ? (shortName ? shortName : "") : kLeaf[which];
    return appendText(path, capacity, "\\") && appendText(path, capacity, leaf);
}

bool openFamilyKey(RegKey& key, FamilyKey which, const char* shortName, bool readOnly) {
    HKEY root;
    char path[kFamilyPathCapacity];
    if (!familyKeyPath(which, shortName, &root, path, sizeof path)) {
        key.close();
        return false;
    }
    return key.open(root, path, readOnly);
}

bool deleteFamilyKey(RegKey& key, FamilyKey which, const char* shortName) {
    HKEY root;
    char path[kFamilyPathCapacity];
    if (!familyKeyPath(which, shortName, &root, path, sizeof path)) {
        key.close();
        return false;
    }
    return key.deleteKey(root, path);
}
