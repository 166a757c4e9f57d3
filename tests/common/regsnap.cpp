#include "tests/common/regsnap.h"

#include <stdio.h>

#include "tests/common/registry.h"

namespace {

std::string hex(const BYTE* data, DWORD size) {
    std::string out;
    char byte[4];
    for (DWORD i = 0; i < size; ++i) {
        snprintf(byte, sizeof byte, "%02x", data[i]);
        out += byte;
    }
    return out;
}

std::string typedData(DWORD type, const BYTE* data, DWORD size) {
    return std::to_string(type) + ":" + hex(data, size);
}

// `view`: 0 for this process's own view, KEY_WOW64_64KEY for the 64-bit one.
void walk(HKEY root, const std::string& rootName, const std::string& path,
          RegistrySnapshot& snapshot, REGSAM view = 0) {
    // Wine's own settings (and its volatile "Temporary System Parameters") are not part of
    // the Windows registry an installation is judged by.
    if (rootName == "HKCU" && lstrcmpiA(path.c_str(), "Software\\Wine") == 0) return;
    // The 32-bit branches of a 64-bit Windows are seen through the 32-bit view under their
    // usual names (CLSID, not Wow6432Node\CLSID); walked by their own names they would count twice.
    if (lstrcmpiA(path.c_str(), "Software\\Classes\\Wow6432Node") == 0 ||
        (view && lstrcmpiA(path.c_str(), "Software\\Wow6432Node") == 0))
        return;
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return;
    std::string name = path.empty() ? rootName : rootName + "\\" + path;
    snapshot[keyEntry(name)] = "";

    std::vector<BYTE> data(1 << 16);
    char valueName[16384];
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = sizeof valueName;
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = 0;
        LONG status = RegEnumValueA(key, i, valueName, &nameLength, nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            data.resize(size + 16);
            --i;
            continue;
        }
        if (status != ERROR_SUCCESS) break;
        snapshot[valueEntry(name, valueName)] = typedData(type, data.data(), size);
    }
    std::vector<std::string> subkeys;
    char subkey[1024];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof subkey;
        if (RegEnumKeyExA(key, i, subkey, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.push_back(subkey);
    }
    RegCloseKey(key);
    for (const std::string& s : subkeys)
        walk(root, rootName, path.empty() ? s : path + "\\" + s, snapshot, view);
}

bool underWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace

RegistrySnapshot takeSnapshot() {
    RegistrySnapshot snapshot;
    walk(HKEY_CURRENT_USER, "HKCU", "", snapshot);
    walk(HKEY_LOCAL_MACHINE, "HKLM", "Software", snapshot);
    walk(HKEY_LOCAL_MACHINE, "HKLM", "System\\CurrentControlSet\\Control\\Session Manager", snapshot);
    if (underWow64()) {
        // The 64-bit view as "HKLM64\...": a key shared by both views (the same entry with
        // the same data) counts once, so what is left is what only 64-bit programs see.
        RegistrySnapshot wide;
        walk(HKEY_LOCAL_MACHINE, "HKLM64", "Software", wide, KEY_WOW64_64KEY);
        for (const auto& entry : wide) {
            auto same = snapshot.find("HKLM" + entry.first.substr(6));
            if (same == snapshot.end() || same->second != entry.second) snapshot.insert(entry);
        }
    }
    return snapshot;
}

std::vector<RegistryChange> compareSnapshots(const RegistrySnapshot& before,
                                             const RegistrySnapshot& after) {
    std::vector<RegistryChange> changes;
    auto b = before.begin();
    auto a = after.begin();
    while (b != before.end() || a != after.end()) {
        if (a == after.end() || (b != before.end() && b->first < a->first)) {
            changes.push_back({b->first, b->second.empty() ? "key" : b->second, ""});
            ++b;
        } else if (b == before.end() || a->first < b->first) {
            changes.push_back({a->first, "", a->second.empty() ? "key" : a->second});
            ++a;
        } else {
            if (a->second != b->second) changes.push_back({a->first, b->second, a->second});
            ++a;
            ++b;
        }
    }
    return changes;
}

std::string stringData(const std::string& text) {
    return typedData(REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
}

std::string dwordData(DWORD value) {
    return typedData(REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Registry names ignore case, so entries are kept in upper case.
static std::string upper(std::string text) {
    CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

std::string keyEntry(const std::string& key) { return upper(key + "\\"); }
std::string valueEntry(const std::string& key, const std::string& name) {
    return upper(key + "\\\\" + name);
}
