// Where the product family keeps its settings: the CurrentVersion key of NetMossel under
// HKCU\Software\DodazuVoze, with the Browser, Mailer and Updates keys and one key per
// product named by its short name.
#pragma once
#include <stddef.h>

#include <windows.h>

class RegKey;

enum FamilyKey : unsigned char {
    FamilyBrowser,  // ...\CurrentVersion\Browser
    FamilyMailer,   // ...\CurrentVersion\Mailer
    FamilyUpdates,  // ...\CurrentVersion\Updates
    FamilyProduct,  // ...\CurrentVersion\<short name>
    FamilyRoot,     // Software\DodazuVoze\NetMossel\CurrentVersion itself
};

extern const char kFamilyRootPath[];  // "Software\DodazuVoze\NetMossel\CurrentVersion"

// Root and path of a family key; `shortName` (the product's) counts for FamilyProduct only.
// False for an unknown key or a path that does not fit.
bool familyKeyPath(FamilyKey which, const char* shortName, HKEY* root, char* path,
                   size_t capacity);
// RegKey::open and RegKey::deleteKey at a family key.
bool openFamilyKey(RegKey& key, FamilyKey which, const char* shortName, bool readOnly);
bool deleteFamilyKey(RegKey& key, FamilyKey which, const char* shortName);
