/*
 * Tests for the family registry keys. familyKeyPath maps a FamilyKey, plus a short name for the
 * product key, to a root handle and a subkey path under one family root in HKEY_CURRENT_USER. The
 * same test also refuses unknown keys and paths that do not fit. openFamilyKey and deleteFamilyKey
 * reach that same path through a RegKey: the last flag of openFamilyKey decides whether a missing
 * key is created, and a delete leaves the RegKey closed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "model/family_keys.h"
#include "registry/regkey.h"
#include "tests/common/registry.h"

namespace {

// The family root that every computed path must begin with; the last test also compares it with
// the exported kFamilyRootPath.
const std::string kFamily = "Software\\DodazuVoze\\NetMossel\\CurrentVersion";

}  // namespace

TEST(FamilyKeys, EachKeyHasItsPathUnderTheFamilyRoot) {
    const struct {
        FamilyKey which;
        const char* shortName;
        std::string path;
    } cases[] = {
        {FamilyBrowser, "Phone", kFamily + "\\Browser"},
        {FamilyMailer, "Phone", kFamily + "\\Mailer"},
        {FamilyUpdates, "Phone", kFamily + "\\Updates"},
        {FamilyUpdates, nullptr, kFamily + "\\Updates"},
        {FamilyProduct, "Phone", kFamily + "\\Phone"},
        {FamilyProduct, "MosselFamilyKeysTest", kFamily + "\\MosselFamilyKeysTest"},
        {FamilyRoot, "Phone", kFamily},
    };
    for (const auto& c : cases) {
        HKEY root = nullptr;
        char path[1024];
        ASSERT_TRUE(familyKeyPath(c.which, c.shortName, &root, path, sizeof path)) << c.path;
        EXPECT_EQ(root, HKEY_CURRENT_USER) << c.path;
        EXPECT_EQ(std::string(path), c.path);
    }
    EXPECT_STREQ(kFamilyRootPath, kFamily.c_str());
}

TEST(FamilyKeys, UnknownKeyOrPathTooLongIsRefused) {
    HKEY root;
    char path[1024];
    // 5 and 255 are outside the named FamilyKey values and are refused instead of mapped.
    EXPECT_FALSE(familyKeyPath(static_cast<FamilyKey>(5), "Phone", &root, path, sizeof path));
    EXPECT_FALSE(familyKeyPath(static_cast<FamilyKey>(255), "Phone", &root, path, sizeof path));
    // With this name, root plus backslash plus name comes to 1101 characters, which cannot fit the
    // 1024-byte buffer.
    const std::string longName(1100 - kFamily.size(), 'p');
    EXPECT_FALSE(familyKeyPath(FamilyProduct, longName.c_str(), &root, path, sizeof path));
    // A buffer exactly as long as the root path leaves no room for the terminator, so even the
    // root path is refused.
    EXPECT_FALSE(familyKeyPath(FamilyRoot, nullptr, &root, path, kFamily.size()));
    RegKey key;
    // openFamilyKey applies the same length refusal and leaves the RegKey closed.
    EXPECT_FALSE(openFamilyKey(key, FamilyProduct, longName.c_str(), false));
    EXPECT_FALSE(key.isOpen());
    EXPECT_FALSE(deleteFamilyKey(key, static_cast<FamilyKey>(5), "Phone"));
}

TEST(FamilyKeys, OpenAndDeleteReachTheProductsKey) {
    const std::string path = kFamily + "\\MosselFamilyKeysTest";
    ScratchKey scratch(HKEY_CURRENT_USER, path);
    RegKey key;
    // With the flag true, a key that does not exist yet is not opened; the false call that follows
    // creates it.
    EXPECT_FALSE(openFamilyKey(key, FamilyProduct, "MosselFamilyKeysTest", true));
    ASSERT_TRUE(openFamilyKey(key, FamilyProduct, "MosselFamilyKeysTest", false));
    EXPECT_TRUE(key.writeDword("probe", 7));
    key.close();
    ASSERT_TRUE(keyExists(HKEY_CURRENT_USER, path));
    // Now that the key exists, opening with the flag true succeeds and reads back the value
    // written through the created key.
    ASSERT_TRUE(openFamilyKey(key, FamilyProduct, "MosselFamilyKeysTest", true));
    DWORD value = 0;
    EXPECT_TRUE(key.readDword("probe", &value));
    EXPECT_EQ(value, 7u);
    EXPECT_TRUE(deleteFamilyKey(key, FamilyProduct, "MosselFamilyKeysTest"));
    EXPECT_FALSE(key.isOpen());
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, path));
}
