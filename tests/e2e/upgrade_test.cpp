// An upgrade to another version, end to end: setup.exe of version 1 (this build) and of
// version 2 (the same tree built as 2.0.0.0 around other files) installed over each other
// through the wizard and very silently, in the earlier folder and in another one, then the
// whole registry and the files compared.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdlib.h>

#include <map>
#include <set>
#include <string>

#include "tests/common/regsnap.h"
#include "tests/e2e/scenario.h"
#include "tests/e2e/ui.h"

namespace {

const DWORD kWait = 60000;
const char kEarlierDir[] = "C:\\Apps\\Old\\Mossel";
const char kOtherDir[] = "C:\\Apps\\New";
const char kLog[] = "C:\\mossel-e2e\\upgrade.log";
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";
const char kUninstallEntry[] =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";
const char kProductKey[] = "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone";
const char kUpdatesKey[] = "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Updates";
const char kClassKey[] = "CLSID\\{7b2e51a4-3c9d-4f0e-a6b1-52c8d0e4f913}";

// Version 2's file of that installed name, or "" when the build did not say where.
std::string version2File(const std::string& name) {
    const std::string dir = pathFromEnvironment("MOSSEL_FILES_V2");
    return dir.empty() ? "" : dir + "\\" + name;
}

std::string hex(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::string link() { return desktopDirectory() + "\\PhoneMossel.LNK"; }

// The program's own files in an install folder.
const char* const kFolderFiles[] = {"PhoneMossel.exe", "PhoneMossel.hlp", "PhoneMossel.cnt"};

// Every file either version puts anywhere, with what it holds ("(missing)" when absent).
std::map<std::string, std::string> fileState(const std::set<std::string>& dirs) {
    std::map<std::string, std::string> state;
    std::set<std::string> paths = {windowsDirectory() + "\\PhoneMosselUninstall.exe",
                                   systemDirectory() + "\\NetMossel.dll", link()};
    for (const std::string& dir : dirs)
        for (const char* name : kFolderFiles) paths.insert(dir + "\\" + name);
    for (const std::string& path : paths)
        state[path] = fileExists(path) ? fileContent(path) : "(missing)";
    return state;
}

class Upgrade : public ::testing::Test {
protected:
    void SetUp() override {
        clean();
        version1_ = installerUnderTest();
        ASSERT_FALSE(version1_.empty()) << "MOSSEL_SETUP names no installer";
        ASSERT_FALSE(standInFile("PhoneMossel.exe").empty()) << "MOSSEL_STANDINS names no folder";
        const std::string v2 = pathFromEnvironment("MOSSEL_SETUP_V2");
        ASSERT_FALSE(v2.empty()) << "MOSSEL_SETUP_V2 names no installer";
        if (!fileExists(v2) || !fileExists(version2File("PhoneMosselUninstall.exe")))
            GTEST_SKIP() << "setup.exe of version 2 was not built: " << v2;
        // A copy of its own, seen as the same family as this program.
        version2_ = runningAs9x() ? "C:\\mossel-e2e\\setup2-9x.exe" : "C:\\mossel-e2e\\setup2.exe";
        ASSERT_TRUE(CopyFileA(v2.c_str(), version2_.c_str(), FALSE));
        if (runningAs9x()) {
            ASSERT_TRUE(setString(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\setup2-9x.exe",
                                  "Version", "win98"));
        }
    }
    void TearDown() override {
        setup_.terminate();
        clean();
    }
    static void clean() {
        removeInstallation();
        deleteKeyTree(HKEY_CLASSES_ROOT, kClassKey);
        removeDirectoryTree("C:\\Apps");
        DeleteFileA(kLog);
    }

    // Runs a setup with switches; its exit code, or -1 when it did not end in time.
    int run(const std::string& setup, const std::string& switches) {
        SetupProcess process;
        if (!process.startCommandLine("\"" + setup + "\" " + switches)) return -1;
        DWORD code = 0;
        return process.waitForExit(kWait, &code) ? static_cast<int>(code) : -1;
    }

    // Version 1 very silently into the earlier folder, with its user details and lists.
    void installVersion1(const std::string& switches = "") {
        ASSERT_EQ(run(version1_, std::string("/VERYSILENT /SUBSCRIBE=all /DIR=") + kEarlierDir +
                                     " " + switches),
                  0);
        ASSERT_TRUE(fileExists(std::string(kEarlierDir) + "\\PhoneMossel.exe"));
        ASSERT_TRUE(setString(HKEY_CURRENT_USER, kUpdatesKey, "username", "Earlier User"));
    }

    // Version 2 through the wizard with its proposals; `onOptions` sees the options page
    // before Next. The run's exit code.
    template <typename OnOptions>
    int installVersion2ByWizard(OnOptions onOptions) {
        if (!setup_.start(version2_)) return -1;
        HWND sheet = setup_.waitForWizard(kWait);
        EXPECT_TRUE(sheet);
        if (!sheet) return -1;
        for (PageKind kind : {kLicence, kUserDetails, kInstallOptions, kProxy}) {
            EXPECT_TRUE(waitForPage(sheet, kind, kWait)) << kind;
            if (kind == kInstallOptions) onOptions(currentPage(sheet));
            pressSheetButton(sheet, kind == kProxy ? kSheetFinish : kSheetNext);
        }
        HWND box = setup_.waitForMessageBox(kWait);
        EXPECT_TRUE(box);
        if (!box) return -1;
        EXPECT_EQ(messageBoxText(box).find("Installation complete."), 0u) << messageBoxText(box);
        answerMessageBox(box, IDOK);
        DWORD code = 1;
        return setup_.waitForExit(kWait, &code) ? static_cast<int>(code) : -1;
    }

    // Version 2's files in `dir`, its uninstaller; the shared extension is version 1's,
    // kept since it could be read.
    void expectVersion2In(const std::string& dir) {
        for (const char* name : kFolderFiles) {
            ASSERT_TRUE(fileExists(dir + "\\" + name)) << dir << "\\" << name;
            EXPECT_TRUE(fileContent(dir + "\\" + name) == fileContent(version2File(name)))
                << dir << "\\" << name;
        }
        EXPECT_TRUE(fileContent(windowsDirectory() + "\\PhoneMosselUninstall.exe") ==
                    fileContent(version2File("PhoneMosselUninstall.exe")));
        EXPECT_TRUE(fileContent(systemDirectory() + "\\NetMossel.dll") ==
                    fileContent(standInFile("NetMossel.dll")));
    }

    // The one entry shows version 2 in `dir`. Apart from its version and size, the registry
    // is version 1's, but for the earlier folder's name where the installation moved.
    void expectOneEntryFor(const std::string& dir, const RegistrySnapshot& version1) {
        std::string version, location;
        EXPECT_TRUE(readStringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayVersion", &version));
        EXPECT_EQ(version, "2.0.0.0");
        EXPECT_TRUE(readStringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation", &location));
        EXPECT_EQ(location, dir);
        for (const RegistryChange& change : compareSnapshots(version1, takeSnapshot())) {
            const bool versionOrSize = change.entry == valueEntry(kUninstallEntry, "DisplayVersion") ||
                                       change.entry == valueEntry(kUninstallEntry, "VersionMajor") ||
                                       change.entry == valueEntry(kUninstallEntry, "EstimatedSize");
            // The snapshot shows data in hexadecimal after its type ("1:").
            std::string moved = change.before;
            const std::string earlier = hex(kEarlierDir);
            const size_t at = moved.find(earlier);
            const bool named = at != std::string::npos && at % 2 == 0;
            if (named) moved.replace(at, earlier.size(), hex(dir));
            EXPECT_TRUE(versionOrSize || (named && moved == change.after))
                << "changed: " << change.entry << " [" << change.before << "] -> ["
                << change.after << "]";
        }
        EXPECT_EQ(uninstallEntriesShowingTheProduct(), 1);
    }

    // The removal the entry names, then a restart: no file of either version is left.
    void removeAndExpectNothingLeft(const std::set<std::string>& dirs) {
        std::string command;
        ASSERT_TRUE(readStringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString", &command));
        SetupProcess removal;
        ASSERT_TRUE(removal.startCommandLine(command));
        DWORD code = 1;
        ASSERT_TRUE(removal.waitForExit(kWait, &code));
        EXPECT_EQ(code, 0u);
        restartWindows();
        for (const auto& file : fileState(dirs))
            EXPECT_EQ(file.second, "(missing)") << file.first;
        for (const std::string& dir : dirs) EXPECT_FALSE(fileExists(dir)) << dir;
        EXPECT_FALSE(fileExists(defaultInstallDir()));
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    }

    std::string version1_, version2_;
    SetupProcess setup_;
};

// --- In the earlier folder ------------------------------------------------------------------

TEST_F(Upgrade, Version2ByWizardReplacesTheFilesInTheEarlierFolder) {
    installVersion1();
    const RegistrySnapshot version1 = takeSnapshot();
    ASSERT_EQ(installVersion2ByWizard([](HWND page) {
                  EXPECT_EQ(controlText(page, InstallOptionsPage::kPathEdit), kEarlierDir);
              }),
              0);
    expectVersion2In(kEarlierDir);
    EXPECT_FALSE(fileExists(defaultInstallDir()));
    expectOneEntryFor(kEarlierDir, version1);
    removeAndExpectNothingLeft({kEarlierDir});
}

TEST_F(Upgrade, Version2VerySilentlyReplacesTheFilesInTheEarlierFolder) {
    installVersion1();
    const RegistrySnapshot version1 = takeSnapshot();
    EXPECT_EQ(run(version2_, "/VERYSILENT"), 0);
    expectVersion2In(kEarlierDir);
    EXPECT_EQ(directoryListing(kEarlierDir),
              (std::set<std::string>{"PhoneMossel.exe", "PhoneMossel.hlp",
                                     "PhoneMossel.cnt"}));
    EXPECT_FALSE(fileExists(defaultInstallDir()));
    expectOneEntryFor(kEarlierDir, version1);
    removeAndExpectNothingLeft({kEarlierDir});
}

// --- In another folder ----------------------------------------------------------------------

TEST_F(Upgrade, Version2InAnotherFolderTakesTheEarlierFolderAlong) {
    installVersion1();
    const RegistrySnapshot version1 = takeSnapshot();
    EXPECT_EQ(run(version2_, std::string("/VERYSILENT /DIR=") + kOtherDir), 0);
    expectVersion2In(kOtherDir);
    // The earlier folder goes, and its parent that became empty; C:\Apps holds the new one.
    EXPECT_FALSE(fileExists(kEarlierDir));
    EXPECT_FALSE(fileExists("C:\\Apps\\Old"));
    expectOneEntryFor(kOtherDir, version1);
    removeAndExpectNothingLeft({kEarlierDir, kOtherDir});
}

TEST_F(Upgrade, AForeignFileKeepsTheEarlierFolderByWizard) {
    installVersion1();
    const std::string foreign = std::string(kEarlierDir) + "\\notes.txt";
    ASSERT_TRUE(writeFile(foreign, "the user's own notes"));
    const RegistrySnapshot version1 = takeSnapshot();
    ASSERT_EQ(installVersion2ByWizard([](HWND page) {
                  EXPECT_EQ(controlText(page, InstallOptionsPage::kPathEdit), kEarlierDir);
                  setControlText(page, InstallOptionsPage::kPathEdit, kOtherDir);
              }),
              0);
    expectVersion2In(kOtherDir);
    EXPECT_EQ(directoryListing(kEarlierDir),
              (std::set<std::string>{"notes.txt"}));
    EXPECT_EQ(fileContent(foreign), "the user's own notes");
    expectOneEntryFor(kOtherDir, version1);
}

TEST_F(Upgrade, AFailedRunPutsTheEarlierFolderBackByteForByte) {
    installVersion1();
    // The Find-menu class cannot take its server subkey: the run fails after the copy and
    // after the earlier folder went.
    deleteKeyTree(HKEY_CLASSES_ROOT, kClassKey);
    ASSERT_TRUE(createVolatileKey(HKEY_CLASSES_ROOT, kClassKey));
    const RegistrySnapshot before = takeSnapshot();
    const std::map<std::string, std::string> files = fileState({kEarlierDir, kOtherDir});
    const std::set<std::string> temporary = directoryListing(tempDirectory());

    EXPECT_EQ(run(version2_, std::string("/VERYSILENT /DIR=") + kOtherDir + " /LOG=" + kLog), 1);
    const std::string log = fileContent(kLog);
    EXPECT_NE(log.find("Unable to update registry"), std::string::npos) << log;
    for (const RegistryChange& change : compareSnapshots(before, takeSnapshot()))
        ADD_FAILURE() << "changed: " << change.entry << " [" << change.before << "] -> ["
                      << change.after << "]";
    EXPECT_TRUE(fileState({kEarlierDir, kOtherDir}) == files);
    EXPECT_EQ(directoryListing(kEarlierDir),
              (std::set<std::string>{"PhoneMossel.exe", "PhoneMossel.hlp",
                                     "PhoneMossel.cnt"}));
    EXPECT_FALSE(fileExists(kOtherDir));
    EXPECT_TRUE(directoryListing(tempDirectory()) == temporary);
    // The copies aside of the earlier files were kept beside the journal.
    EXPECT_EQ(journalFiles(), std::set<std::string>()) << "copies aside or the journal left";
}

TEST_F(Upgrade, AProgramRunningFromTheEarlierFolderIsInTheWayUntilItCloses) {
    installVersion1();
    const std::string program = std::string(kEarlierDir) + "\\PhoneMossel.exe";
    SetupProcess running;
    ASSERT_TRUE(running.start(program));
    for (DWORD waited = 0; waited < kWait && !running.findAnyWindow(); waited += 20) Sleep(20);
    ASSERT_NE(running.findAnyWindow(), nullptr) << "the program shows no window";
    const RegistrySnapshot before = takeSnapshot();
    const std::map<std::string, std::string> files = fileState({kEarlierDir, kOtherDir});

    // Its files go too, so it is in the way as in its own folder: nothing changes.
    const std::string toOther = std::string("/VERYSILENT /DIR=") + kOtherDir + " /LOG=" + kLog;
    EXPECT_EQ(run(version2_, toOther), 7);
    const std::string log = fileContent(kLog);
    EXPECT_NE(log.find(program + " is in use by " + program + ". Nothing was changed.\r\n"),
              std::string::npos)
        << log;
    for (const RegistryChange& change : compareSnapshots(before, takeSnapshot()))
        ADD_FAILURE() << "changed: " << change.entry << " [" << change.before << "] -> ["
                      << change.after << "]";
    EXPECT_TRUE(fileState({kEarlierDir, kOtherDir}) == files);
    EXPECT_FALSE(fileExists(kOtherDir));
    EXPECT_TRUE(running.running());

    // Asked to close, it ends by itself, and the upgrade goes on.
    EXPECT_EQ(run(version2_, toOther + " /CLOSEAPPLICATIONS"), 0);
    DWORD code = 1;
    ASSERT_TRUE(running.waitForExit(0, &code));
    EXPECT_EQ(code, 0u);
    expectVersion2In(kOtherDir);
    EXPECT_FALSE(fileExists(kEarlierDir));
}

// --- The desktop shortcut -------------------------------------------------------------------

struct ShortcutCase {
    bool earlierLink;  // version 1 made the link (else /NOICONS)
    bool wizard;       // version 2 through the wizard (else very silently)
};

class ShortcutKept : public Upgrade, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutKept, OverAnUpgrade) {
    const ShortcutCase c = GetParam();
    installVersion1(c.earlierLink ? "" : "/NOICONS");
    ASSERT_EQ(fileExists(link()), c.earlierLink);
    // Gone meanwhile: only a new link proves the choice was taken up again.
    DeleteFileA(link().c_str());
    if (c.wizard) {
        ASSERT_EQ(installVersion2ByWizard([&](HWND page) {
                      EXPECT_EQ(isControlChecked(page, InstallOptionsPage::kDesktopIcon), c.earlierLink);
                  }),
                  0);
    } else {
        EXPECT_EQ(run(version2_, "/VERYSILENT"), 0);
    }
    EXPECT_EQ(fileExists(link()), c.earlierLink);
    DWORD made = 0;
    EXPECT_EQ(readDwordValue(HKEY_CURRENT_USER, kProductKey, "DesktopShortcut", &made),
              c.earlierLink);
    if (c.earlierLink) {
        EXPECT_EQ(made, 1u);
    }
    // The user details and lists stay the earlier installation's.
    std::string user;
    EXPECT_TRUE(readStringValue(HKEY_CURRENT_USER, kUpdatesKey, "username", &user));
    EXPECT_EQ(user, "Earlier User");
    EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, kUpdatesKey, "Subscribe", &made));
    EXPECT_EQ(made, 56u);
}

INSTANTIATE_TEST_SUITE_P(BothWays, ShortcutKept,
                         ::testing::Values(ShortcutCase{true, false}, ShortcutCase{false, false},
                                           ShortcutCase{true, true}, ShortcutCase{false, true}));

}  // namespace
