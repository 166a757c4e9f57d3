/*
 * Helpers shared by the end-to-end scenarios. installerUnderTest copies the installer named by
 * MOSSEL_SETUP to a fixed name and sets the Wine Windows version for that name and for the
 * uninstaller. removeInstallation and restartWindows bring the prefix back to a state with no
 * installation and no pending renames. journalFiles and uninstallEntriesShowingTheProduct inspect
 * what a run left behind. expectChangesExactly checks a list of registry changes against the
 * values a scenario expects, reporting every mismatch through gtest instead of returning a result.
 */
#include "tests/e2e/scenario.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include "tests/e2e/ui.h"

#include <set>

std::string localDate() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[16];
    // The buffer of 16 holds the eight zero-padded digits and the terminator with room to spare.
    snprintf(text, sizeof text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

std::string installerUnderTest() {
    const std::string source = pathFromEnvironment("MOSSEL_SETUP");
    // An unset MOSSEL_SETUP yields "", which every caller asserts against.
    if (source.empty()) return "";
    CreateDirectoryA("C:\\mossel-e2e", nullptr);
    // Wine version overrides are keyed by program file name, so the name chosen here decides which
    // override applies to the copy.
    std::string name = runningAs9x() ? "setup-9x.exe" : "setup.exe";
    std::string copy = "C:\\mossel-e2e\\" + name;
    // FALSE overwrites a copy left by an earlier test; a failed copy also yields "".
    if (!CopyFileA(source.c_str(), copy.c_str(), FALSE)) return "";
    // The installed uninstaller must see the same family as the installer.
    if (runningAs9x()) {
        for (const char* program : {name.c_str(), "PhoneMosselUninstall.exe"})
            setString(HKEY_CURRENT_USER, std::string("Software\\Wine\\AppDefaults\\") + program,
                      "Version", "win98");
    } else {
        // Outside the 9x family the uninstaller's override is removed, so an earlier 9x run cannot
        // leave it reporting win98.
        deleteKeyTree(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\PhoneMosselUninstall.exe");
    }
    return copy;
}

std::string desktopDirectory() {
    char dir[MAX_PATH] = "";
    // dir starts empty, so the result is "" when the call fills nothing in.
    SHGetSpecialFolderPathA(nullptr, dir, CSIDL_DESKTOPDIRECTORY, FALSE);
    return dir;
}

std::string defaultInstallDir() {
    // The buffer is preset to C:\Program Files before the registry read; the product subfolder is
    // appended to whatever it holds afterwards.
    char dir[MAX_PATH] = "C:\\Program Files";
    DWORD size = sizeof dir;
    SHGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                "ProgramFilesDir", nullptr, dir, &size);
    return std::string(dir) + "\\DodazuVoze\\PhoneMossel";
}

std::string standInFile(const std::string& name) {
    const std::string dir = pathFromEnvironment("MOSSEL_STANDINS");
    return dir.empty() ? "" : dir + "\\" + name;
}

int uninstallEntriesShowingTheProduct() {
    const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    int count = 0;
    // Any subkey whose DisplayName matches exactly is counted, whatever the key's name, so a
    // second entry under another key name shows up as a count above 1.
    for (const std::string& name : subkeyNames(HKEY_LOCAL_MACHINE, uninstall))
        if (stringValue(HKEY_LOCAL_MACHINE, uninstall + "\\" + name, "DisplayName") == "PhoneMossel")
            ++count;
    return count;
}

std::set<std::string> journalFiles() {
    std::set<std::string> names;
    for (const std::string& name : directoryListing(windowsDirectory()))
        if (name.size() >= 15 && lstrcmpiA(name.substr(0, 15).c_str(), "PhoneMossel.jnl") == 0)
            names.insert(name);
    return names;
}

void restartWindows() {
    SetupProcess boot;
    // ASSERT_TRUE ends only this function on failure; the caller goes on.
    ASSERT_TRUE(boot.startCommandLine("wineboot.exe -r"));
    EXPECT_TRUE(boot.waitForExit(60000));
}

void removeInstallation() {
    removeFamilyRegistry();
    deleteKeyTree(HKEY_CURRENT_USER, "Software\\Telmar");  // an earlier vendor's settings
    HKEY session;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager",
                      0, KEY_ALL_ACCESS, &session) == ERROR_SUCCESS) {
        RegDeleteValueA(session, "PendingFileRenameOperations");
        RegDeleteKeyA(session, "FileRenameOperations");
        RegCloseKey(session);
    }
    DeleteFileA((windowsDirectory() + "\\wininit.ini").c_str());
    removeDirectoryTree(defaultInstallDir());
    // The parent folder is removed only when the product folder was its sole content, because
    // RemoveDirectoryA fails on a folder that is not empty.
    RemoveDirectoryA((defaultInstallDir() + "\\..").c_str());
    DeleteFileA((windowsDirectory() + "\\PhoneMosselUninstall.exe").c_str());
    DeleteFileA((systemDirectory() + "\\NetMossel.dll").c_str());
    DeleteFileA((desktopDirectory() + "\\PhoneMossel.LNK").c_str());
}

void expectChangesExactly(const std::vector<RegistryChange>& changes,
                          const ExpectedValues& expected) {
    std::set<std::string> allowedKeys;
    std::set<std::string> seen;
    for (const auto& value : expected) {
        // Every key on the way to an expected value may be new.
        const std::string& entry = value.first;
        // A value entry holds a double backslash between its key and the value name; without one
        // the whole entry is taken as the key.
        size_t split = entry.find("\\\\");
        std::string key = entry.substr(0, split == std::string::npos ? entry.size() : split);
        for (size_t i = 0; i <= key.size(); ++i)
            if (i == key.size() || key[i] == '\\') allowedKeys.insert(key.substr(0, i) + "\\");
    }
    for (const RegistryChange& change : changes) {
        // A key entry ends in a backslash and has no double backslash; value entries never pass
        // this test.
        bool isKey = change.entry.size() >= 1 && change.entry.back() == '\\' &&
                     change.entry.find("\\\\") == std::string::npos;
        // Only a key that is new (empty before) on an allowed path passes silently; a removed or
        // changed key must itself be listed in expected.
        if (isKey && change.before.empty() && allowedKeys.count(change.entry)) {
            seen.insert(change.entry);
            continue;
        }
        bool matched = false;
        // Every expected entry equal to the change is checked, so a duplicate in expected with
        // different data fails too.
        for (const auto& value : expected) {
            if (value.first == change.entry) {
                matched = true;
                seen.insert(value.first);
                EXPECT_EQ(change.after, value.second) << "value " << change.entry;
            }
        }
        EXPECT_TRUE(matched) << "unexpected change " << change.entry << ": [" << change.before
                             << "] -> [" << change.after << "]";
    }
    for (const auto& value : expected)
        EXPECT_TRUE(seen.count(value.first)) << "missing " << value.first << " = " << value.second;
}
