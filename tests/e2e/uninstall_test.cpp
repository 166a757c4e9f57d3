// End to end: install with setup.exe, then remove with the command stored in the
// Uninstall entry, exactly as Windows runs it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/e2e/regsnap.h"
#include "tests/e2e/scenario.h"
#include "tests/e2e/ui.h"

namespace {

const DWORD kWait = 30000;
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";
const char kMossels[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer\\FindExtensions\\Mossels";

std::string uninstallString() {
    char text[1024] = "";
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD size = sizeof text - 1;
        RegQueryValueExA(key, "UninstallString", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
    }
    return text;
}

// Runs a command line as Windows would and answers its message boxes: the question with
// `answer`, the report with OK. Returns the texts shown, one per line.
std::string runAndAnswer(const std::string& commandLine, int answer) {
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
    EXPECT_TRUE(process.waitForExit(kWait));
    return texts;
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
        pressSheetButton(sheet, kind == kProxy ? 0x3025 : 0x3024);
    }
    HWND box = setup.waitForMessageBox(60000);
    if (!box) return false;
    bool complete = messageBoxText(box).find("Installation complete.") == 0;
    answerMessageBox(box, IDOK);
    return setup.waitForExit(kWait) && complete;
}

// What a removal keeps by design: the uninstaller's deletion at the next restart, the
// parent of the family's Find-menu key, and the NT family's empty FileRenameOperations key.
bool keptByDesign(const RegistryChange& change) {
    return change.entry.find("PENDINGFILERENAMEOPERATIONS") != std::string::npos ||
           change.entry == keyEntry("HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\"
                                    "FileRenameOperations") ||
           change.entry == keyEntry("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\explorer\\"
                                    "FindExtensions");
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
    std::string command = uninstallString();
    ASSERT_EQ(command, "\"" + uninstaller() + "\" " + defaultInstallDir());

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
    EXPECT_TRUE(fileExists(uninstaller()));
    if (runningAs9x()) {
        EXPECT_NE(fileContent(windowsDirectory() + "\\wininit.ini").find("NUL="), std::string::npos);
    }

    restartWindows();
    EXPECT_FALSE(fileExists(uninstaller()));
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
    const struct {
        std::string commandLine;
        const char* expected;
    } cases[] = {
        {quoted, "No installation directory was given"},
        {quoted + "   ", "No installation directory was given"},
        {quoted + " C:\\windows", "PhoneMossel is not installed in C:\\windows. Nothing was removed."},
        {quoted + " C:\\no such folder", "PhoneMossel is not installed in C:\\no such folder."},
    };
    for (const auto& c : cases) {
        std::string texts = runAndAnswer(c.commandLine, IDYES);
        EXPECT_NE(texts.find(c.expected), std::string::npos) << c.commandLine << ": " << texts;
    }
    EXPECT_TRUE(compareSnapshots(installed, takeSnapshot()).empty());
    EXPECT_TRUE(fileExists(defaultInstallDir() + "\\PhoneMossel.exe"));
}

}  // namespace
