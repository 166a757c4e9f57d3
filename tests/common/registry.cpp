/*
 * Reads and writes registry keys and values straight through Win32 and shlwapi calls, and provides
 * guards that restore registry state when a test ends. Value writes go through setRaw, which
 * creates missing keys on the way. SavedKey copies a whole tree to a numbered backup under
 * HKEY_CURRENT_USER and copies it back at destruction; SavedValue keeps one value's type and
 * bytes; ScratchKey records the highest level of a path it found missing and deletes that level
 * later.
 */
#include "tests/common/registry.h"

#include <shlwapi.h>
#include <string.h>

#include <gtest/gtest.h>

namespace {

// Opens the key with RegCreateKeyExA so missing keys on the path are created, writes one value and
// closes the key; false when either step fails.
bool setRaw(HKEY root, const std::string& path, const std::string& name, DWORD type, const void* data,
            DWORD size) {
    HKEY key;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    LONG status = RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// Numbers each SavedKey's backup, so guards alive at the same time never share a backup key.
int backupCounter = 0;
const char kBackupRoot[] = "Software\\MosselTestBackup";

}  // namespace

StoredValue storedValue(HKEY root, const std::string& path, const std::string& name) {
    StoredValue v = {0, ""};
    HKEY k;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return v;
    DWORD size = 0, type = 0;
    // The first call asks only for type and size; the second reads into a buffer of that size, and
    // substr trims to the size it reports. A zero-length value passes no buffer and yields empty
    // data with its type set.
    if (RegQueryValueExA(k, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::string data(size, '\0');
        if (RegQueryValueExA(k, name.c_str(), nullptr, &type,
                             size ? reinterpret_cast<BYTE*>(&data[0]) : nullptr,
                             &size) == ERROR_SUCCESS) {
            v.type = type;
            v.data = data.substr(0, size);
        }
    }
    RegCloseKey(k);
    return v;
}

// sz("ab") is the three bytes a, b, NUL, the same bytes setString stores for "ab".
std::string sz(const std::string& text) { return text + std::string(1, '\0'); }

bool keyExists(HKEY root, const std::string& path) {
    HKEY k;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

bool valuePresent(HKEY root, const std::string& path, const std::string& name) {
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    LONG status = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool readStringValue(HKEY root, const std::string& path, const std::string& name, std::string* value) {
    StoredValue v = storedValue(root, path, name);
    if (v.type != REG_SZ) return false;
    // Stored strings may lack their terminator, or carry more than one.
    *value = v.data.substr(0, v.data.find('\0'));
    return true;
}

bool readDwordValue(HKEY root, const std::string& path, const std::string& name, DWORD* value) {
    StoredValue v = storedValue(root, path, name);
    // Exactly four bytes are required; a REG_DWORD of any other length is rejected and `value` is
    // left untouched.
    if (v.type != REG_DWORD || v.data.size() != sizeof *value) return false;
    memcpy(value, v.data.data(), sizeof *value);
    return true;
}

std::string stringValue(HKEY root, const std::string& path, const std::string& name) {
    std::string value;
    readStringValue(root, path, name, &value);
    return value;
}

std::vector<std::string> subkeyNames(HKEY root, const std::string& path) {
    std::vector<std::string> names;
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    char name[1024];
    for (DWORD i = 0;; ++i) {
        // Reset on each pass because RegEnumKeyExA overwrites it with the returned name's length;
        // any failure, including a name too long for the buffer, ends the listing.
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    RegCloseKey(key);
    return names;
}

bool createKey(HKEY root, const std::string& path) {
    HKEY key;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool setValue(HKEY root, const std::string& path, const std::string& name, DWORD type,
              const void* data, DWORD size) {
    return setRaw(root, path, name, type, data, size);
}

bool setString(HKEY root, const std::string& path, const std::string& name, const std::string& value) {
    return setRaw(root, path, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

bool setDword(HKEY root, const std::string& path, const std::string& name, DWORD value) {
    return setRaw(root, path, name, REG_DWORD, &value, sizeof value);
}

bool setBinary(HKEY root, const std::string& path, const std::string& name, const void* data, DWORD size) {
    return setRaw(root, path, name, REG_BINARY, data, size);
}

void deleteValue(HKEY root, const std::string& path, const std::string& name) {
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
}

void deleteKeyTree(HKEY root, const std::string& path) { SHDeleteKeyA(root, path.c_str()); }

bool createVolatileKey(HKEY root, const std::string& path) {
    size_t cut = path.rfind('\\');
    // The parent is created on its own first, as an ordinary key, so REG_OPTION_VOLATILE applies
    // only to the last level; for "A\B\C" the parent is "A\B", and a path without a backslash
    // skips this step.
    if (cut != std::string::npos) {
        HKEY parent;
        if (RegCreateKeyExA(root, path.substr(0, cut).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &parent, nullptr) != ERROR_SUCCESS)
            return false;
        RegCloseKey(parent);
    }
    HKEY key;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

SavedKey::SavedKey(HKEY root, const std::string& path) : root_(root), path_(path), existed_(false) {
    backup_ = std::string(kBackupRoot) + "\\" + std::to_string(++backupCounter);
    HKEY key;
    if (RegOpenKeyExA(root_, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        existed_ = true;
        HKEY copy;
        // Clears any leftover backup under this number so the copy is not merged into stale keys.
        SHDeleteKeyA(HKEY_CURRENT_USER, backup_.c_str());
        if (RegCreateKeyExA(HKEY_CURRENT_USER, backup_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &copy, nullptr) == ERROR_SUCCESS) {
            // A failed copy marks the test failed, but the guard still restores from whatever was
            // copied.
            EXPECT_EQ(SHCopyKeyA(key, nullptr, copy, 0), static_cast<DWORD>(ERROR_SUCCESS)) << path;
            RegCloseKey(copy);
        }
        RegCloseKey(key);
    }
}

// existed_ is left as it is, so the destructor still puts the saved tree back.
void SavedKey::remove() { SHDeleteKeyA(root_, path_.c_str()); }

SavedKey::~SavedKey() {
    // Deleting first removes keys and values the test added, which copying back over the tree
    // would leave in place.
    SHDeleteKeyA(root_, path_.c_str());
    if (existed_) {
        HKEY copy, key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, backup_.c_str(), 0, KEY_READ, &copy) == ERROR_SUCCESS) {
            if (RegCreateKeyExA(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr) == ERROR_SUCCESS) {
                SHCopyKeyA(copy, nullptr, key, 0);
                RegCloseKey(key);
            }
            RegCloseKey(copy);
        }
        SHDeleteKeyA(HKEY_CURRENT_USER, backup_.c_str());
    }
    // Removes the backup root only when it is empty, so backups of other live guards survive.
    SHDeleteEmptyKeyA(HKEY_CURRENT_USER, kBackupRoot);
}

// existed_ comes from valuePresent rather than saved_.type, so a present value of type 0
// (REG_NONE) is restored instead of deleted.
SavedValue::SavedValue(HKEY root, const std::string& path, const std::string& name)
    : root_(root), path_(path), name_(name), existed_(valuePresent(root, path, name)),
      saved_(storedValue(root, path, name)) {}

SavedValue::~SavedValue() {
    // setRaw recreates the key if the test deleted it and writes back the exact type and bytes
    // saved.
    if (existed_)
        setRaw(root_, path_, name_, saved_.type, saved_.data.data(),
               static_cast<DWORD>(saved_.data.size()));
    else
        deleteValue(root_, path_, name_);
}

ScratchKey::ScratchKey(HKEY root, const std::string& path) : root_(root) {
    // The key itself is never created here; deleting the full path first means the scan below
    // finds at least that last level missing, unless the deletion failed.
    deleteKeyTree(root, path);
    size_t pos = 0;
    for (;;) {
        // Searching from pos + 1 finds the first backslash on the first pass; at npos, substr
        // takes the whole path. For "Software\A\B" with only "Software" existing, created_ becomes
        // "Software\A".
        pos = path.find('\\', pos + 1);
        std::string level = path.substr(0, pos);
        if (!keyExists(root, level)) {
            created_ = level;
            break;
        }
        if (pos == std::string::npos) break;
    }
}

ScratchKey::~ScratchKey() {
    // An empty created_ means every level already existed, so nothing is removed.
    if (!created_.empty()) deleteKeyTree(root_, created_);
}
