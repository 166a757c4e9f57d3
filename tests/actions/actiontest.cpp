#include "tests/actions/actiontest.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "model/catalogue.h"
#include "support/bytes.h"
#include "support/paths.h"
#include "support/text.h"

TestContext::TestContext(const std::string& installDir, unsigned productCount) {
    ProductDescriptor table[2];
    for (unsigned i = 0; i < 2; ++i) {
        table[i] = productTable[0];
        table[i].displayName = txtProductName.text();
        table[i].findMenuText = txtFindMenu.text();
        table[i].forMenuText = txtForMenu.text();
        table[i].findHelpText = txtFindHelp.text();
    }
    // A second product of the family, as a larger table would carry it.
    table[1].displayName = "NewsMossel";
    table[1].shortName = "News";
    table[1].productName = "NewsMossel";
    table[1].exeFile = "NewsMossel.exe";
    table[1].helpFile = "NewsMossel.hlp";
    table[1].helpContentsFile = "NewsMossel.cnt";
    table[1].helpIndexFile = "NewsMossel.gid";
    table[1].uninstallerFile = "NewsMosselUninstall.exe";
    context_ = new SetupContext(table[0].displayName, table[0].productName, table, productCount,
                                0xCE8EE7, 0xEFD7FF);
    for (unsigned i = 0; i < productCount; ++i) {
        char* dir = static_cast<char*>(heapAlloc(kPathCapacity));
        copyText(dir, kPathCapacity, installDir.c_str());
        context_->products[i].installDir = dir;
    }
}

TestContext::~TestContext() {
    delete context_;
    currentContext = nullptr;
}

StoredValue storedValue(HKEY root, const char* key, const char* name) {
    StoredValue v = {0, ""};
    HKEY k;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return v;
    DWORD size = 0, type = 0;
    if (RegQueryValueExA(k, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::string data(size, '\0');
        if (RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]),
                             &size) == ERROR_SUCCESS) {
            v.type = type;
            v.data = data.substr(0, size);
        }
    }
    RegCloseKey(k);
    return v;
}

bool keyExists(HKEY root, const char* key) {
    HKEY k;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

std::string sz(const std::string& text) { return text + std::string(1, '\0'); }

std::string scratchDirectory(const char* name) {
    std::string dir = tempDirectory() + "mossel-" + name;
    removeDirectoryTree(dir);
    createDirectoryTree(dir.c_str());
    return dir;
}

bool fileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string fileContent(const std::string& path) {
    std::string content;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return content;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(f, buffer, sizeof buffer, &read, nullptr) && read > 0)
        content.append(buffer, read);
    CloseHandle(f);
    return content;
}

void writeFile(const std::string& path, const std::string& content) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(f);
}

void removeFamilyRegistry() {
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
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved", 0,
                      KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
        RegDeleteValueA(k, "{7b2e51a4-3c9d-4f0e-a6b1-52c8d0e4f913}");
        RegCloseKey(k);
    }
}

bool runningAs9x() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExA(&info);
    return info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}
