// End to end: install with setup.exe, then remove with the command stored in the
// Uninstall entry, exactly as Windows runs it.
#include <gtest/gtest.h>

#include <windows.h>

#include <ctype.h>
#include <map>
#include <string>
#include <vector>

#include "tests/common/regsnap.h"
#include "tests/e2e/scenario.h"
#include "tests/e2e/ui.h"

namespace {

const DWORD kWait = 30000;
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";
const char kMossels[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer\\FindExtensions\\Mossels";

std::string uninstallString(const char* name = "UninstallString") {
    return stringValue(HKEY_LOCAL_MACHINE, kUninstallKey, name);
}

// Runs a command line as Windows would and answers its message boxes: the question with
// `answer`, the report with OK. Returns the texts shown, one per line.
std::string runAndAnswer(const std::string& commandLine, int answer, DWORD* exitCode = nullptr) {
    SetupProcess process;
    if (!process.startCommandLine(commandLine)) return "not started";
    std::string texts;
    for (int i = 0; i < 2; ++i) {
        HWND box = process.waitForMessageBox(kWait);
        if (!box) break;
        texts += messageBoxText(box) + "\n";
        bool question = GetDlgItem(box, IDYES) != nullptr;
        answerMessageBox(box, question ? answer : IDOK);
        waitForClose(box, 60000);
        if (!question) break;
    }
    EXPECT_TRUE(process.waitForExit(kWait, exitCode));
    return texts;
}

// Runs a command line that must show no window while it runs; its exit code, or -1 when it
// did not end in time.
int runWithoutWindows(const std::string& commandLine) {
    SetupProcess process;
    if (!process.startCommandLine(commandLine)) return -1;
    for (DWORD waited = 0; waited < kWait && process.running(); waited += 20) {
        EXPECT_EQ(process.findAnyWindow(), nullptr) << commandLine;
        Sleep(20);
    }
    DWORD code = 0;
    return process.waitForExit(kWait, &code) ? static_cast<int>(code) : -1;
}

std::string desktopLink() { return desktopDirectory() + "\\PhoneMossel.LNK"; }

// The content of each file, "(missing)" for one that is not there.
std::map<std::string, std::string> contentsOf(const std::vector<std::string>& paths) {
    std::map<std::string, std::string> contents;
    for (const std::string& path : paths)
        contents[path] = fileExists(path) ? fileContent(path) : "(missing)";
    return contents;
}

// Installs as a deployment tool would; true when setup.exe reported success.
bool installVerySilently(const std::string& installer, const std::string& switches) {
    return runWithoutWindows("\"" + installer + "\" /VERYSILENT " + switches) == 0;
}

// Installs with every default; the installer's own test covers the wizard itself.
bool installWithDefaults(const std::string& installer) {
    SetupProcess setup;
    if (!setup.start(installer)) return false;
    HWND sheet = setup.waitForWizard(kWait);
    if (!sheet) return false;
    const PageKind pages[] = {kLicence, kUserDetails, kInstallOptions, kProxy};
    for (PageKind kind : pages) {
        if (!waitForPage(sheet, kind, kWait)) return false;
        pressSheetButton(sheet, kind == kProxy ? kSheetFinish : kSheetNext);
    }
    HWND box = setup.waitForMessageBox(60000);
    if (!box) return false;
    bool complete = messageBoxText(box).find("Installation complete.") == 0;
    answerMessageBox(box, IDOK);
    return setup.waitForExit(kWait) && complete;
}

// What a removal keeps by design: the uninstaller's deletion at the next restart and the NT
// family's empty FileRenameOperations key.
bool keptByDesign(const RegistryChange& change) {
    return change.entry.find("PENDINGFILERENAMEOPERATIONS") != std::string::npos ||
           change.entry == keyEntry("HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\"
                                    "FileRenameOperations");
}

class Uninstall : public ::testing::Test {
protected:
    void SetUp() override {
        removeInstallation();
        installer_ = installerUnderTest();
        ASSERT_FALSE(installer_.empty());
    }
    void TearDown() override {
        deleteKeyTree(HKEY_LOCAL_MACHINE, std::string(kMossels) + "\\WebMossel");
        removeInstallation();
    }
    std::string uninstaller() const { return windowsDirectory() + "\\PhoneMosselUninstall.exe"; }
    std::string installer_;
};

TEST_F(Uninstall, RemovesWhatTheInstallationWrote) {
    RegistrySnapshot before = takeSnapshot();
    ASSERT_TRUE(installWithDefaults(installer_));
    ASSERT_TRUE(fileExists(desktopLink()));  // the wizard proposes the shortcut
    std::string command = uninstallString();
    ASSERT_EQ(command, "\"" + uninstaller() + "\" \"" + defaultInstallDir() + "\"");

    std::string texts = runAndAnswer(command, IDYES);
    EXPECT_NE(texts.find("Are you sure you want to completely remove PhoneMossel from " +
                         defaultInstallDir()), std::string::npos) << texts;
    EXPECT_NE(texts.find("PhoneMossel was removed from your computer."), std::string::npos) << texts;

    // Only the deferred deletion of the uninstaller itself stays behind.
    for (const RegistryChange& change : compareSnapshots(before, takeSnapshot())) {
        EXPECT_TRUE(keptByDesign(change)) << "left behind: " << change.entry << " = " << change.after;
    }
    EXPECT_FALSE(fileExists(defaultInstallDir()));
    EXPECT_FALSE(fileExists(systemDirectory() + "\\NetMossel.dll"));
    EXPECT_FALSE(fileExists(desktopLink()));  // the installation made it
    EXPECT_TRUE(fileExists(uninstaller()));
    if (runningAs9x()) {
        EXPECT_NE(fileContent(windowsDirectory() + "\\wininit.ini").find("NUL="), std::string::npos);
    }

    restartWindows();
    EXPECT_FALSE(fileExists(uninstaller()));
}

// Deployment tools append their switches to the UninstallString: to today's entry, with the
// folder quoted, and to an entry as earlier versions wrote it (the folder bare and last).
TEST_F(Uninstall, RemovesWithSwitchesAppendedToTheEntry) {
    const RegistrySnapshot clean = takeSnapshot();
    const std::string log = "C:\\mossel-e2e\\uninstall appended.log";
    for (bool earlierEntry : {false, true}) {
        SCOPED_TRACE(earlierEntry ? "an earlier version's entry" : "today's entry");
        ASSERT_TRUE(installVerySilently(installer_, "/NOICONS"));
        if (earlierEntry) {
            ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString",
                                  "\"" + uninstaller() + "\" " + defaultInstallDir()));
        }
        DeleteFileA(log.c_str());
        EXPECT_EQ(runWithoutWindows(uninstallString() + " /VERYSILENT /LOG=\"" + log + "\""), 0);
        EXPECT_NE(fileContent(log).find("PhoneMossel was removed from your computer."),
                  std::string::npos) << fileContent(log);
        EXPECT_FALSE(fileExists(defaultInstallDir()));
        for (const RegistryChange& change : compareSnapshots(clean, takeSnapshot()))
            EXPECT_TRUE(keptByDesign(change)) << "left behind: " << change.entry;
    }
    DeleteFileA(log.c_str());
}

// The shared extension held open by another program during the removal goes at the next
// restart, which is the system's own (64-bit on a 64-bit Windows, where the file really lies
// in SysWOW64).
TEST_F(Uninstall, AHeldSharedFileGoesAtTheRestart) {
    const RegistrySnapshot clean = takeSnapshot();
    ASSERT_TRUE(installVerySilently(installer_, "/NOICONS"));
    const std::string extension = systemDirectory() + "\\NetMossel.dll";
    HANDLE held = CreateFileA(extension.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(runWithoutWindows(uninstallString() + " /VERYSILENT"), 0);
    CloseHandle(held);
    EXPECT_TRUE(fileExists(extension));  // it could not go while held
    EXPECT_FALSE(fileExists(defaultInstallDir()));

    restartWindows();
    EXPECT_FALSE(fileExists(extension));
    EXPECT_FALSE(fileExists(uninstaller()));
    for (const RegistryChange& change : compareSnapshots(clean, takeSnapshot()))
        EXPECT_TRUE(keptByDesign(change)) << "left behind: " << change.entry << " = " << change.after;
}

// A reinstallation before that restart cancels the deletion, whichever name it was
// scheduled under: the restart leaves the new installation whole.
TEST_F(Uninstall, AReinstallationBeforeTheRestartKeepsTheHeldFile) {
    ASSERT_TRUE(installVerySilently(installer_, "/NOICONS"));
    const std::string extension = systemDirectory() + "\\NetMossel.dll";
    HANDLE held = CreateFileA(extension.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(runWithoutWindows(uninstallString() + " /VERYSILENT"), 0);
    CloseHandle(held);
    ASSERT_TRUE(installVerySilently(installer_, "/NOICONS"));

    restartWindows();
    EXPECT_TRUE(fileExists(extension));
    EXPECT_TRUE(fileExists(uninstaller()));
    EXPECT_TRUE(fileExists(defaultInstallDir() + "\\PhoneMossel.exe"));
}

TEST_F(Uninstall, KeepsTheSharedItemsForAnotherFamilyProduct) {
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, std::string(kMossels) + "\\WebMossel", "Path",
                          "C:\\Web\\WebMossel.exe"));
    ASSERT_TRUE(installWithDefaults(installer_));
    runAndAnswer(uninstallString(), IDYES);
    EXPECT_TRUE(fileExists(systemDirectory() + "\\NetMossel.dll"));
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kClsid).c_str(), 0,
                            KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kMossels) + "\\PhoneMossel").c_str(),
                            0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fileExists(defaultInstallDir()));
}

TEST_F(Uninstall, LeavesAnotherProgramsFileTypeAlone) {
    ASSERT_TRUE(installWithDefaults(installer_));
    // The user gave the product's extension to another file type since.
    const std::string other = "MosselE2eOtherFile";
    ASSERT_TRUE(setString(HKEY_CLASSES_ROOT, ".PhoneMosselSearch", "", other));
    ASSERT_TRUE(setString(HKEY_CLASSES_ROOT, other + "\\DefaultIcon", "", "notepad.exe,0"));
    ASSERT_TRUE(setString(HKEY_CLASSES_ROOT, other + "\\shell\\open\\command", "",
                          "notepad.exe %1"));
    RegistrySnapshot associated = takeSnapshot();
    runAndAnswer(uninstallString(), IDYES);
    // The other type and the association stay as they were; our own type is gone.
    for (const RegistryChange& change : compareSnapshots(associated, takeSnapshot())) {
        EXPECT_EQ(change.entry.find("MOSSELE2EOTHERFILE"), std::string::npos) << change.entry;
        EXPECT_EQ(change.entry.find(".PHONEMOSSELSEARCH"), std::string::npos) << change.entry;
    }
    HKEY key;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "PhoneMosselSearchFile", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    deleteKeyTree(HKEY_CLASSES_ROOT, other);
}

TEST_F(Uninstall, DecliningChangesNothing) {
    ASSERT_TRUE(installWithDefaults(installer_));
    RegistrySnapshot installed = takeSnapshot();
    std::string texts = runAndAnswer(uninstallString(), IDNO);
    EXPECT_EQ(texts.find("was removed"), std::string::npos);
    EXPECT_TRUE(compareSnapshots(installed, takeSnapshot()).empty());
    EXPECT_TRUE(fileExists(defaultInstallDir() + "\\PhoneMossel.exe"));
}

TEST_F(Uninstall, RefusesWithoutAnInstallationToRemove) {
    ASSERT_TRUE(installWithDefaults(installer_));
    RegistrySnapshot installed = takeSnapshot();
    const std::string quoted = "\"" + uninstaller() + "\"";
    // No folder is a bad command line; a folder without the program has a code of its own,
    // so that a script tells "not there" from a failed removal.
    const struct {
        std::string commandLine;
        const char* expected;
        DWORD code;
    } cases[] = {
        {quoted, "No installation directory was given", 4},
        {quoted + "   ", "No installation directory was given", 4},
        {quoted + " C:\\windows", "PhoneMossel is not installed in C:\\windows. Nothing was removed.", 11},
        {quoted + " C:\\no such folder", "PhoneMossel is not installed in C:\\no such folder.", 11},
    };
    for (const auto& c : cases) {
        DWORD code = 0;
        std::string texts = runAndAnswer(c.commandLine, IDYES, &code);
        EXPECT_NE(texts.find(c.expected), std::string::npos) << c.commandLine << ": " << texts;
        EXPECT_EQ(code, c.code) << c.commandLine;
        EXPECT_EQ(runWithoutWindows(c.commandLine + " /VERYSILENT"), static_cast<int>(c.code))
            << c.commandLine;
    }
    EXPECT_TRUE(compareSnapshots(installed, takeSnapshot()).empty());
    EXPECT_TRUE(fileExists(defaultInstallDir() + "\\PhoneMossel.exe"));
}

// A folder that merely holds a copy of the program, or any folder when the Uninstall entry
// does not register one, is refused: the message (or, unattended, exit code 11 and the log)
// names the folder, and nothing changes.
TEST_F(Uninstall, RefusesAFolderThatIsNotTheRegisteredInstallation) {
    ASSERT_TRUE(installWithDefaults(installer_));
    const std::string copy = "C:\\mossel-e2e\\PhoneMossel copy";
    removeDirectoryTree(copy);
    ASSERT_TRUE(CreateDirectoryA(copy.c_str(), nullptr));
    const std::string dir = defaultInstallDir();
    ASSERT_TRUE(CopyFileA((dir + "\\PhoneMossel.exe").c_str(), (copy + "\\PhoneMossel.exe").c_str(),
                          FALSE));
    const std::string log = "C:\\mossel-e2e\\uninstall.log";
    const std::vector<std::string> files = {
        dir + "\\PhoneMossel.exe", dir + "\\PhoneMossel.hlp", dir + "\\PhoneMossel.cnt",
        copy + "\\PhoneMossel.exe", uninstaller(), systemDirectory() + "\\NetMossel.dll",
        desktopLink(), windowsDirectory() + "\\wininit.ini"};

    // Longer than any path; only a read cut to a path's length would take it for the folder.
    std::string overlong = dir;
    while (overlong.size() <= MAX_PATH) overlong += "\\.";

    // Each step takes more of the registration away; the folder given stays unregistered.
    enum Arrangement { kAsInstalled, kLocationTooLong, kNoLocation, kNoEntry };
    const struct {
        const char* what;
        Arrangement arrangement;
        std::string folder;
    } cases[] = {
        {"a copy elsewhere", kAsInstalled, copy},
        {"a copy elsewhere, given with a closing backslash", kAsInstalled, copy + "\\"},
        {"an InstallLocation longer than any path", kLocationTooLong, dir},
        {"no InstallLocation", kNoLocation, dir},
        {"no Uninstall entry", kNoEntry, dir},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.arrangement == kLocationTooLong) {
            ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation", overlong));
        }
        if (c.arrangement == kNoLocation)
            deleteValue(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation");
        if (c.arrangement == kNoEntry) deleteKeyTree(HKEY_LOCAL_MACHINE, kUninstallKey);
        const RegistrySnapshot arranged = takeSnapshot();
        const std::map<std::string, std::string> arrangedFiles = contentsOf(files);
        const std::string refusal = "The copy of PhoneMossel in " + c.folder +
                                    " is not the installation registered in Add/Remove "
                                    "Programs. Nothing was removed.";

        // Asked for by a user: one message, no question before it.
        DWORD code = 0;
        std::string texts = runAndAnswer("\"" + uninstaller() + "\" " + c.folder, IDYES, &code);
        EXPECT_EQ(texts, refusal + "\n");
        EXPECT_EQ(code, 11u);
        // Unattended: no window at all, the code and the log. /SILENT, too, shows no message:
        // the uninstaller's own messages only ever show in a run that asks the user.
        DeleteFileA(log.c_str());
        EXPECT_EQ(runWithoutWindows("\"" + uninstaller() + "\" /VERYSILENT /LOG=\"" + log + "\" " +
                                    c.folder), 11);
        EXPECT_NE(fileContent(log).find(refusal + "\r\n"), std::string::npos) << fileContent(log);
        EXPECT_EQ(runWithoutWindows("\"" + uninstaller() + "\" /SILENT " + c.folder), 11);

        for (const RegistryChange& change : compareSnapshots(arranged, takeSnapshot()))
            ADD_FAILURE() << "changed: " << change.entry << " [" << change.before << "] -> ["
                          << change.after << "]";
        EXPECT_TRUE(contentsOf(files) == arrangedFiles);
    }
    DeleteFileA(log.c_str());
    removeDirectoryTree(copy);
}

// The registered folder under another of its names is still the installation.
TEST_F(Uninstall, RemovesTheRegisteredFolderGivenUnderAnotherName) {
    const std::string dir = defaultInstallDir();
    std::string lower = dir;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    const size_t leaf = dir.rfind('\\');
    const struct {
        std::string name;
        bool unterminated;  // the stored InstallLocation without its closing NUL
    } cases[] = {
        {lower, false},
        {dir + "\\", false},
        {dir.substr(0, leaf) + "\\..\\DodazuVoze" + dir.substr(leaf), false},
        {"", false},  // the short form, known once installed
        {dir, true},
    };
    const RegistrySnapshot clean = takeSnapshot();
    for (const auto& c : cases) {
        ASSERT_TRUE(installVerySilently(installer_, "/NOICONS"));
        std::string name = c.name;
        if (c.unterminated) {
            ASSERT_TRUE(setValue(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation", REG_SZ,
                                 dir.data(), static_cast<DWORD>(dir.size())));
        }
        if (name.empty()) {
            char shortName[MAX_PATH] = "";
            DWORD n = GetShortPathNameA(dir.c_str(), shortName, sizeof shortName);
            ASSERT_TRUE(n > 0 && n < sizeof shortName);
            name = shortName;
        }
        SCOPED_TRACE(name);
        EXPECT_EQ(runWithoutWindows("\"" + uninstaller() + "\" /VERYSILENT " + name), 0);
        EXPECT_FALSE(fileExists(dir));
        EXPECT_FALSE(fileExists(dir.substr(0, leaf)));  // the emptied parent went too
        for (const RegistryChange& change : compareSnapshots(clean, takeSnapshot()))
            EXPECT_TRUE(keptByDesign(change))
                << "left behind: " << change.entry << " = " << change.after;
    }
}

// The user's own PhoneMossel.LNK on the desktop is no business of a /NOICONS installation:
// neither it nor the removal touches it.
TEST_F(Uninstall, LeavesTheUsersOwnShortcutAfterANoIconsInstallation) {
    const std::string own = "the user's own shortcut, not made by setup";
    ASSERT_TRUE(writeFile(desktopLink(), own));
    ASSERT_TRUE(installVerySilently(installer_, "/NOICONS"));
    EXPECT_EQ(fileContent(desktopLink()), own);
    EXPECT_EQ(runWithoutWindows(uninstallString("QuietUninstallString")), 0);
    EXPECT_FALSE(fileExists(defaultInstallDir()));
    EXPECT_EQ(fileContent(desktopLink()), own);
}

}  // namespace

// Older versions registered a drive's root as "C:" (InstallLocation, and the command
// "... C:"). A relative or drive-relative folder names whatever folder the uninstaller was
// started in: it is refused with its own code, and nothing anywhere changes; the root given
// as "C:\" does not match the registered "C:" either.
TEST_F(Uninstall, NeverTakesARelativeFolderFromTheCurrentFolder) {
    ASSERT_TRUE(installVerySilently(installer_, "/NOICONS"));
    const std::string root = "C:";
    const std::string userFolder = "C:\\users\\Public\\Mossel Tools";
    removeDirectoryTree(userFolder);
    ASSERT_TRUE(CreateDirectoryA(userFolder.c_str(), nullptr));
    const char* const names[] = {"PhoneMossel.exe", "PhoneMossel.hlp", "PhoneMossel.cnt"};
    std::vector<std::string> files = {uninstaller(), systemDirectory() + "\\NetMossel.dll"};
    for (const char* name : names) {
        ASSERT_TRUE(CopyFileA((defaultInstallDir() + "\\" + name).c_str(),
                              (root + "\\" + name).c_str(), FALSE));
        ASSERT_TRUE(writeFile(userFolder + "\\" + name, std::string("the user's own ") + name));
        files.push_back(root + "\\" + name);
        files.push_back(userFolder + "\\" + name);
    }
    const std::string command = "\"" + uninstaller() + "\" ";
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation", root));
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", command + root));
    const RegistrySnapshot arranged = takeSnapshot();
    const std::map<std::string, std::string> arrangedFiles = contentsOf(files);

    char current[MAX_PATH];
    ASSERT_TRUE(GetCurrentDirectoryA(sizeof current, current));
    ASSERT_TRUE(SetCurrentDirectoryA(userFolder.c_str()));  // the removal's current folder
    const std::string log = "C:\\mossel-e2e-relative.log";
    const struct {
        std::string folder;
        int code;  // 0: any refusal
    } cases[] = {
        {"C:", 11},
        {"c:", 11},
        {"C:.", 11},
        {".", 11},
        {"\"C:\"", 11},
        {"..\\Mossel Tools", 11},
        {userFolder.substr(2), 11},  // "\users\...": from the current drive's root
        {"C:\\", 0},                 // absolute, but not the registered "C:"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        DeleteFileA(log.c_str());
        int code = runWithoutWindows(command + "/VERYSILENT /LOG=\"" + log + "\" " + c.folder);
        if (c.code) {
            EXPECT_EQ(code, c.code);
            EXPECT_NE(fileContent(log).find("PhoneMossel is not installed in "), std::string::npos)
                << fileContent(log);
        } else {
            EXPECT_NE(code, 0);
            EXPECT_NE(code, -1);
        }
        for (const RegistryChange& change : compareSnapshots(arranged, takeSnapshot()))
            ADD_FAILURE() << "changed: " << change.entry << " [" << change.before << "] -> ["
                          << change.after << "]";
        EXPECT_TRUE(contentsOf(files) == arrangedFiles);
    }
    // Asked for by a user, with the command as registered: one message, no question.
    DWORD code = 0;
    EXPECT_EQ(runAndAnswer(uninstallString(), IDYES, &code),
              "PhoneMossel is not installed in C:. Nothing was removed.\n");
    EXPECT_EQ(code, 11u);
    EXPECT_TRUE(contentsOf(files) == arrangedFiles);
    SetCurrentDirectoryA(current);
    DeleteFileA(log.c_str());
    for (const char* name : names) DeleteFileA((root + "\\" + name).c_str());
    removeDirectoryTree(userFolder);
}
