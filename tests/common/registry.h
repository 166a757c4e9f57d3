// Direct registry access for arranging and checking state in tests: every read and write
// goes straight to the Win32 API, never through the product's own RegKey.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A registry value as stored: type and raw bytes; type 0 when the value (or key) is absent.
struct StoredValue {
    DWORD type;
    std::string data;
};
StoredValue storedValue(HKEY root, const std::string& path, const std::string& name);
// REG_SZ data as stored, terminator included.
std::string sz(const std::string& text);

bool keyExists(HKEY root, const std::string& path);
bool valuePresent(HKEY root, const std::string& path, const std::string& name);
// The value when it is a REG_SZ (or a REG_DWORD), else false and `value` untouched.
bool readStringValue(HKEY root, const std::string& path, const std::string& name, std::string* value);
bool readDwordValue(HKEY root, const std::string& path, const std::string& name, DWORD* value);
// The REG_SZ value, or "" when it is absent or of another type.
std::string stringValue(HKEY root, const std::string& path, const std::string& name);
// The names of a key's direct subkeys, in the registry's order; empty when it cannot be read.
std::vector<std::string> subkeyNames(HKEY root, const std::string& path);

// Writes create every missing key on the path.
bool createKey(HKEY root, const std::string& path);
bool setValue(HKEY root, const std::string& path, const std::string& name, DWORD type,
              const void* data, DWORD size);
bool setString(HKEY root, const std::string& path, const std::string& name, const std::string& value);
bool setDword(HKEY root, const std::string& path, const std::string& name, DWORD value);
bool setBinary(HKEY root, const std::string& path, const std::string& name, const void* data, DWORD size);
void deleteValue(HKEY root, const std::string& path, const std::string& name);
// Deletes a key with everything below it; a missing one is fine.
void deleteKeyTree(HKEY root, const std::string& path);
// Creates a volatile key (its missing parents as ordinary keys). No ordinary key can be
// made below it: a real way to make a write of the code under test fail.
bool createVolatileKey(HKEY root, const std::string& path);

// A registry key tree saved at construction and put back as it was at destruction (removed
// when it did not exist).
class SavedKey {
public:
    SavedKey(HKEY root, const std::string& path);
    ~SavedKey();
    SavedKey(const SavedKey&) = delete;
    SavedKey& operator=(const SavedKey&) = delete;
    void remove();  // deletes the tree now; it is put back at destruction

private:
    HKEY root_;
    std::string path_;
    std::string backup_;
    bool existed_;
};

// One registry value saved and put back (or deleted when it did not exist).
class SavedValue {
public:
    SavedValue(HKEY root, const std::string& path, const std::string& name);
    ~SavedValue();
    SavedValue(const SavedValue&) = delete;
    SavedValue& operator=(const SavedValue&) = delete;

private:
    HKEY root_;
    std::string path_, name_;
    bool existed_;
    StoredValue saved_;
};

// A scratch key of a test: removes any leftover first, and at destruction removes the
// highest level of its path that did not exist before, with everything below.
class ScratchKey {
public:
    ScratchKey(HKEY root, const std::string& path);
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

private:
    HKEY root_;
    std::string created_;
};
