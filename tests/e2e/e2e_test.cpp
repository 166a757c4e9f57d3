// End to end: the real setup.exe driven by window messages from this program, then the
// registry and the files checked.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

#include "tests/common/process_state.h"
#include "tests/common/regsnap.h"
#include "tests/e2e/scenario.h"
#include "tests/e2e/ui.h"

namespace {

// Milliseconds, that is 30 seconds, allowed for each wait on a page, a message box or the
// process's exit; finish() and the copy poll use their own 60000.
const DWORD kWait = 30000;

// Keys are written as "HIVE\\path" so that they can be passed to valueEntry to name the values
// that expectChangesExactly compares.
const char kUpdatesKey[] = "HKCU\\Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Updates";
const char kProductKey[] = "HKCU\\Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Phone";
// The trailing backslash lets a class or CLSID name be appended directly.
const char kClasses[] = "HKLM\\Software\\Classes\\";
// InstallationBesideAnotherFamilyProduct strips the five characters "HKLM\\" from this key with
// substr(5) to get the path relative to HKEY_LOCAL_MACHINE.
const char kCurrentVersion[] = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion";

// The answers the wizard is filled with; each test changes only the fields it needs, and
// completeInstallation derives the expected registry values from the same struct.
struct Answers {
    std::string name = "Ada Lovelace";
    std::string company = "Analytical Engines";
    std::string email = "ada@example.org";
    std::string zip = "12345";
    bool desktopIcon = true;
    bool secondList = true;
    int proxyType = 1;  // CERN
    std::string proxyHost = "proxy.example.org";
    std::string proxyPort = "8080";
    std::string installPath;  // "" keeps the proposed one
};

// The final message depends on the family reported by runningAs9x, and so do the MenuText value
// and the Approved entry; the line break in it is "\r\n".
std::string successText() {
    return runningAs9x()
               ? "Installation complete. To start PhoneMossel, go to the\r\nStart | Find menu and "
                 "select Phone Numbers."
               : "Installation complete. To start PhoneMossel, go to the\r\nStart | Search menu "
                 "and select For Phone Numbers.";
}

// Each test starts with no installation and a registry snapshot taken after the removal; changes()
// compares later state against that snapshot, and TearDown removes the installation again.
class EndToEnd : public ::testing::Test {
protected:
    // The removal must come before the snapshot; otherwise what an earlier run left would be
    // counted as already there, and its removal would show up as a change.
    void SetUp() override {
        removeInstallation();
        installer_ = installerUnderTest();
        ASSERT_FALSE(installer_.empty()) << "MOSSEL_SETUP names no installer";
        // Tests that plant registry keys of their own take this snapshot again afterwards, so that
        // the planted keys do not count as changes.
        before_ = takeSnapshot();
    }
    void TearDown() override { removeInstallation(); }

    // Takes a fresh snapshot on every call, so the result reflects the registry at the moment of
    // the call.
    std::vector<RegistryChange> changes() const { return compareSnapshots(before_, takeSnapshot()); }

    // Uses EXPECT rather than ASSERT because it returns a value; callers must check the handle for
    // null themselves.
    HWND startWizard() {
        EXPECT_TRUE(setup_.start(installer_));
        HWND sheet = setup_.waitForWizard(kWait);
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }

    // The first and third lists are always cleared, so of the three list options only the second
    // can add an expected value (Subscribe); the path is typed only when one is given.
    static void fillInstallOptions(HWND page, const Answers& answers) {
        if (!answers.installPath.empty()) setControlText(page, InstallOptionsPage::kPathEdit, answers.installPath);
        setChecked(page, InstallOptionsPage::kDesktopIcon, answers.desktopIcon);
        setChecked(page, InstallOptionsPage::kFirstList, false);
        setChecked(page, InstallOptionsPage::kSecondList, answers.secondList);
        setChecked(page, InstallOptionsPage::kThirdList, false);
    }

    // Walks the pages filling in the answers, up to the proxy page.
    bool walkToProxyPage(HWND sheet, const Answers& answers, bool expectNotice) {
        // Each step waits for its page before touching it, so that the controls are looked up on
        // the page that is current; if a page does not appear within kWait, the walk returns
        // false.
        if (!waitForPage(sheet, kLicence, kWait)) return false;
        pressSheetButton(sheet, kSheetNext);
        // The notice page comes only when earlier vendor settings with subkeys exist; see the two
        // notice tests below.
        if (expectNotice) {
            if (!waitForPage(sheet, kNotice, kWait)) return false;
            pressSheetButton(sheet, kSheetNext);
        }
        if (!waitForPage(sheet, kUserDetails, kWait)) return false;
        HWND page = currentPage(sheet);
        setControlText(page, UserDetailsPage::kFullNameEdit, answers.name);
        setControlText(page, UserDetailsPage::kCompanyEdit, answers.company);
        setControlText(page, UserDetailsPage::kEmailEdit, answers.email);
        setControlText(page, UserDetailsPage::kZipEdit, answers.zip);
        pressSheetButton(sheet, kSheetNext);
        if (!waitForPage(sheet, kInstallOptions, kWait)) return false;
        fillInstallOptions(currentPage(sheet), answers);
        pressSheetButton(sheet, kSheetNext);
        if (!waitForPage(sheet, kProxy, kWait)) return false;
        page = currentPage(sheet);
        // The proxy page is left filled in but not finished, so the caller can press Finish or end
        // the process itself.
        selectComboIndex(page, ProxyPage::kHttpType, answers.proxyType);
        setControlText(page, ProxyPage::kHttpServer, answers.proxyHost);
        setControlText(page, ProxyPage::kHttpPort, answers.proxyPort);
        return true;
    }

    // Finishes the wizard, accepts the proxy question if asked, and returns the text of
    // the final message (answered with OK); the process must end.
    std::string finish(HWND sheet) {
        // Handles at most three message boxes: a box with a Yes button is taken as a question,
        // answered Yes, and the loop goes on; the first box without Yes ends the loop. The
        // returned text is that of the last box seen, or "" if no box came within 60 s.
        pressSheetButton(sheet, kSheetFinish);
        std::string text;
        for (int i = 0; i < 3; ++i) {
            HWND box = setup_.waitForMessageBox(60000);
            if (!box) break;
            text = messageBoxText(box);
            bool question = GetDlgItem(box, IDYES) != nullptr;
            answerMessageBox(box, question ? IDYES : IDOK);
            // Waiting for the box to close keeps the next waitForMessageBox from finding the same
            // box again.
            waitForClose(box, 60000);
            if (!question) break;
        }
        DWORD code;
        // The installer must have ended within kWait of the last answer.
        EXPECT_TRUE(setup_.waitForExit(kWait, &code));
        return text;
    }

    // Returns "" and records a failure when the pages do not show, so a following comparison with
    // the expected text fails as well.
    std::string install(const Answers& answers = Answers(), bool expectNotice = false) {
        HWND sheet = startWizard();
        if (!sheet || !walkToProxyPage(sheet, answers, expectNotice)) {
            ADD_FAILURE() << "the wizard did not show its pages";
            return "";
        }
        return finish(sheet);
    }

    // KiB, rounded up, of the installed files the Uninstall entry counts; the extension only
    // when this run wrote it.
    static DWORD installedKiB(bool withExtension) {
        // Rounds the byte total up to whole KiB: 1025 bytes gives (1025 + 1023) / 1024 = 2, and 0
        // bytes gives 0.
        std::string dir = defaultInstallDir();
        size_t bytes = fileContent(dir + "\\PhoneMossel.exe").size() +
                       fileContent(dir + "\\PhoneMossel.hlp").size() +
                       fileContent(dir + "\\PhoneMossel.cnt").size() +
                       fileContent(windowsDirectory() + "\\PhoneMosselUninstall.exe").size();
        // The extension is counted only when this run wrote it;
        // ReinstallationOverAnExistingInstallation compares the two totals.
        if (withExtension) bytes += fileContent(systemDirectory() + "\\NetMossel.dll").size();
        return static_cast<DWORD>((bytes + 1023) / 1024);
    }

    // The complete set of registry values a full installation adds. expectChangesExactly fails on
    // any value that is missing, extra or different, so every value the installer writes must be
    // listed here.
    ExpectedValues completeInstallation(const Answers& answers) const {
        std::string dir = defaultInstallDir();
        std::string exe = dir + "\\PhoneMossel.exe";
        std::string fileType = std::string(kClasses) + "PhoneMosselSearchFile";
        std::string find = std::string(kCurrentVersion) + "\\explorer\\FindExtensions\\Mossels";
        std::string clsid = std::string(kClasses) + "CLSID\\" + kClsid;
        std::string uninstallKey = std::string(kCurrentVersion) + "\\Uninstall\\PhoneMossel";
        ExpectedValues v = {
            {valueEntry(kUpdatesKey, "username"), stringData(answers.name)},
            {valueEntry(kUpdatesKey, "email"), stringData(answers.email)},
            {valueEntry(kUpdatesKey, "company"), stringData(answers.company)},
            {valueEntry(kUpdatesKey, "zip"), stringData(answers.zip)},
            {valueEntry(kUpdatesKey, "country"), stringData("United States")},  // the match name
            {valueEntry(kUpdatesKey, "HTTPProxyType"), dwordData(answers.proxyType)},
            {valueEntry(kUpdatesKey, "HTTPProxyServer"), stringData(answers.proxyHost)},
            {valueEntry(kUpdatesKey, "HTTPProxyPort"), dwordData(atoi(answers.proxyPort.c_str()))},
            {valueEntry(kProductKey, "Distributor"), stringData("DodazuVoze")},
            {valueEntry(std::string(kClasses) + ".PhoneMosselSearch", ""),
             stringData("PhoneMosselSearchFile")},
            {valueEntry(fileType, ""), stringData("PhoneMossel Search")},
            {valueEntry(fileType, "NeverShowExt"), stringData("")},
            {valueEntry(fileType, "EditFlags"), "3:00000100"},
            {valueEntry(fileType + "\\DefaultIcon", ""), stringData(exe + ",-10000")},
            {valueEntry(fileType + "\\shell\\open\\command", ""), stringData("\"" + exe + "\" /load:%1")},
            {valueEntry(clsid, ""), stringData("NetMossel Find Menu Extension")},
            {valueEntry(clsid + "\\InProcServer32", ""),
             stringData(systemDirectory() + "\\NetMossel.dll")},
            {valueEntry(clsid + "\\InProcServer32", "ThreadingModel"), stringData("Apartment")},
            {valueEntry(find, ""), stringData(kClsid)},
            {valueEntry(find + "\\PhoneMossel", "Path"), stringData(exe)},
            {valueEntry(find + "\\PhoneMossel", "MenuText"),
             stringData(runningAs9x() ? "&Phone Numbers..." : "For &Phone Numbers...")},
            {valueEntry(find + "\\PhoneMossel", "HelpText"), stringData("Find telephone numbers")},
            {valueEntry(std::string(kCurrentVersion) + "\\Uninstall\\PhoneMossel", "DisplayName"),
             stringData("PhoneMossel")},
            {valueEntry(std::string(kCurrentVersion) + "\\Uninstall\\PhoneMossel", "UninstallString"),
             stringData("\"" + windowsDirectory() + "\\PhoneMosselUninstall.exe\" \"" + dir + "\"")},
            {valueEntry(std::string(kCurrentVersion) + "\\Uninstall\\PhoneMossel", "QuietUninstallString"),
             stringData("\"" + windowsDirectory() + "\\PhoneMosselUninstall.exe\" /VERYSILENT \"" + dir +
                        "\"")},
            {valueEntry(uninstallKey, "DisplayIcon"), stringData(exe + ",0")},
            {valueEntry(uninstallKey, "DisplayVersion"), stringData("1.0.0.0")},
            {valueEntry(uninstallKey, "Publisher"), stringData("DodazuVoze")},
            {valueEntry(uninstallKey, "InstallLocation"), stringData(dir)},
            {valueEntry(uninstallKey, "EstimatedSize"), dwordData(installedKiB(true))},
            {valueEntry(uninstallKey, "NoModify"), dwordData(1)},
            {valueEntry(uninstallKey, "NoRepair"), dwordData(1)},
            {valueEntry(uninstallKey, "VersionMajor"), dwordData(1)},
            {valueEntry(uninstallKey, "VersionMinor"), dwordData(0)},
            {valueEntry(uninstallKey, "InstallDate"), stringData(localDate())},
        };
        // The optional values: Subscribe (16) only with the second list checked, DesktopShortcut
        // only with the desktop icon, and the Approved entry only outside the 9x family.
        if (answers.secondList) v.push_back({valueEntry(kUpdatesKey, "Subscribe"), dwordData(16)});
        if (answers.desktopIcon) v.push_back({valueEntry(kProductKey, "DesktopShortcut"), dwordData(1)});
        if (!runningAs9x()) {
            v.push_back({valueEntry(std::string(kCurrentVersion) + "\\Shell Extensions\\Approved", kClsid),
                         stringData("NetMossel")});
        }
        return v;
    }

    // Every file must exist; its content is compared only when standInFile returns a non-empty
    // path for it.
    void expectInstalledFiles() const {
        std::string dir = defaultInstallDir();
        const struct {
            std::string path;
            const char* standIn;
        } files[] = {
            {dir + "\\PhoneMossel.exe", "PhoneMossel.exe"},
            {dir + "\\PhoneMossel.hlp", "PhoneMossel.hlp"},
            {dir + "\\PhoneMossel.cnt", "PhoneMossel.cnt"},
            {windowsDirectory() + "\\PhoneMosselUninstall.exe", "PhoneMosselUninstall.exe"},
            {systemDirectory() + "\\NetMossel.dll", "NetMossel.dll"},
        };
        for (const auto& f : files) {
            EXPECT_TRUE(fileExists(f.path)) << f.path;
            std::string original = standInFile(f.standIn);
            if (!original.empty()) {
                EXPECT_TRUE(fileContent(f.path) == fileContent(original)) << f.path;
            }
        }
    }

    // The installer path from installerUnderTest; it is empty when MOSSEL_SETUP names nothing.
    std::string installer_;
    // The baseline that changes() compares against; it is reset by SetUp and by tests that plant
    // keys.
    RegistrySnapshot before_;
    // The installer process driven by this fixture; tests reuse it for a second run.
    SetupProcess setup_;
};

// A default installation must show the success text, add exactly the expected registry values and
// files, and create the desktop link because desktopIcon is true.
TEST_F(EndToEnd, CompleteInstallation) {
    Answers answers;
    EXPECT_EQ(install(answers), successText());
    expectChangesExactly(changes(), completeInstallation(answers));
    expectInstalledFiles();
    EXPECT_TRUE(fileExists(desktopDirectory() + "\\PhoneMossel.LNK"));
}

// The first run goes without the desktop icon, so the second run can be checked not to create the
// link at the end either.
TEST_F(EndToEnd, ReinstallationOverAnExistingInstallation) {
    Answers answers;
    answers.desktopIcon = false;
    ASSERT_EQ(install(answers), successText());
    // The second run is compared against the state after the first, not against before_.
    RegistrySnapshot first = takeSnapshot();

    // The second run proposes what the first one stored.
    HWND sheet = startWizard();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitForPage(sheet, kLicence, kWait));
    pressSheetButton(sheet, kSheetNext);
    ASSERT_TRUE(waitForPage(sheet, kUserDetails, kWait));
    HWND page = currentPage(sheet);
    // The second run must propose the name and email stored by the first.
    EXPECT_EQ(controlText(page, UserDetailsPage::kFullNameEdit), answers.name);
    EXPECT_EQ(controlText(page, UserDetailsPage::kEmailEdit), answers.email);
    pressSheetButton(sheet, kSheetNext);
    ASSERT_TRUE(waitForPage(sheet, kInstallOptions, kWait));
    fillInstallOptions(currentPage(sheet), answers);
    pressSheetButton(sheet, kSheetNext);
    ASSERT_TRUE(waitForPage(sheet, kProxy, kWait));
    EXPECT_EQ(controlText(currentPage(sheet), ProxyPage::kHttpServer), answers.proxyHost);
    EXPECT_EQ(controlText(currentPage(sheet), ProxyPage::kHttpPort), answers.proxyPort);
    EXPECT_EQ(finish(sheet), successText());

    // The same registry, but for the size: the extension was already there this time.
    ExpectedValues resized;
    // Only EstimatedSize may change, and only when leaving out the extension changes the rounded
    // KiB total; if both totals round to the same number, no change at all is expected.
    if (installedKiB(false) != installedKiB(true))
        resized.push_back({valueEntry(std::string(kCurrentVersion) + "\\Uninstall\\PhoneMossel",
                                      "EstimatedSize"),
                           dwordData(installedKiB(false))});
    expectChangesExactly(compareSnapshots(first, takeSnapshot()), resized);
    expectInstalledFiles();
    EXPECT_FALSE(fileExists(desktopDirectory() + "\\PhoneMossel.LNK"));
}

TEST_F(EndToEnd, InstallationBesideAnotherFamilyProduct) {
    // The path of another product's entry under the same FindExtensions key, made relative to
    // HKEY_LOCAL_MACHINE.
    std::string other = std::string(kCurrentVersion).substr(5) + "\\explorer\\FindExtensions\\Mossels\\WebMossel";
    ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, other, "Path", "C:\\Web\\WebMossel.exe"));
    ASSERT_TRUE(setString(HKEY_CURRENT_USER,
                          "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Web",
                          "Distributor", "DodazuVoze"));
    // Taking the snapshot again makes the planted keys part of the baseline, so the expected set
    // stays the one for a plain installation.
    before_ = takeSnapshot();
    Answers answers;
    EXPECT_EQ(install(answers), successText());
    expectChangesExactly(changes(), completeInstallation(answers));
    // Removes the HKLM entry planted above.
    deleteKeyTree(HKEY_LOCAL_MACHINE, other);
}

// A subkey under an earlier vendor's key brings up the notice page; the test then cancels, and
// nothing may have been written.
TEST_F(EndToEnd, NoticePageAppearsWhenAnEarlierVendorLeftSettings) {
    ASSERT_TRUE(setString(HKEY_CURRENT_USER,
                          "Software\\Telmar\\WebMossel\\CurrentVersion\\Web", "x", "y"));
    // Taken after planting the key, so the planted value is not counted as a change.
    before_ = takeSnapshot();
    HWND sheet = startWizard();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitForPage(sheet, kLicence, kWait));
    pressSheetButton(sheet, kSheetNext);
    ASSERT_TRUE(waitForPage(sheet, kNotice, kWait));
    EXPECT_EQ(controlText(currentPage(sheet), NoticePage::kNoticeText),
              "Note: You must remove all previous versions of the Mossels from your system "
              "before continuing with this installation.\r\n\r\n");
    pressSheetButton(sheet, IDCANCEL);
    HWND box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    answerMessageBox(box, IDYES);
    EXPECT_TRUE(setup_.waitForExit(kWait));
    EXPECT_TRUE(changes().empty());
}

// A value directly on the earlier vendor's key, with no subkey under it, must not bring up the
// notice page: after Next, the user details page comes directly.
TEST_F(EndToEnd, NoNoticePageWithoutSubkeys) {
    ASSERT_TRUE(setString(HKEY_CURRENT_USER, "Software\\Telmar\\NetMossel\\CurrentVersion",
                          "x", "y"));
    HWND sheet = startWizard();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitForPage(sheet, kLicence, kWait));
    pressSheetButton(sheet, kSheetNext);
    EXPECT_TRUE(waitForPage(sheet, kUserDetails, kWait));
    pressSheetButton(sheet, IDCANCEL);
    HWND box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    answerMessageBox(box, IDYES);
    EXPECT_TRUE(setup_.waitForExit(kWait));
}

// Runs the cancel test once for each page listed in the instantiation below.
class CancelOnPage : public EndToEnd, public ::testing::WithParamInterface<PageKind> {};

TEST_P(CancelOnPage, InstallsAndWritesNothing) {
    HWND sheet = startWizard();
    ASSERT_TRUE(sheet);
    Answers answers;
    // Presses Next through the pages in order until the page named by the parameter is current.
    const PageKind order[] = {kLicence, kUserDetails, kInstallOptions, kProxy};
    for (PageKind kind : order) {
        ASSERT_TRUE(waitForPage(sheet, kind, kWait));
        if (kind == GetParam()) break;
        pressSheetButton(sheet, kSheetNext);
        // The space question may come: answer it if it does, until the next page shows.
        if (kind == kInstallOptions) {
            // Polls every 20 ms, for up to kWait, answering Yes to any message box until the proxy
            // page is current.
            for (DWORD waited = 0; waited < kWait && pageKind(currentPage(sheet)) != kProxy;
                 waited += 20) {
                if (HWND question = setup_.findMessageBox()) answerMessageBox(question, IDYES);
                Sleep(20);
            }
        }
    }
    // No keeps the wizard on the page; Yes ends it.
    pressSheetButton(sheet, IDCANCEL);
    // The first cancel is answered No, which must leave the process running on the same page.
    HWND box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    EXPECT_EQ(messageBoxText(box), "Are you sure you wish to cancel the installation?");
    answerMessageBox(box, IDNO);
    // The question is gone, and the sheet has handled everything before an empty message:
    // what it did with the answer is done.
    for (DWORD waited = 0; waited < kWait && IsWindow(box); waited += 20) Sleep(20);
    EXPECT_FALSE(IsWindow(box));
    // SendMessageTimeoutA returns only once the sheet's thread has handled WM_NULL, or returns
    // zero after kWait; messages are handled in order, so everything posted before it has been
    // handled by then.
    DWORD_PTR handled = 0;
    EXPECT_TRUE(SendMessageTimeoutA(sheet, WM_NULL, 0, 0, SMTO_BLOCK, kWait, &handled));
    EXPECT_TRUE(setup_.running());
    EXPECT_EQ(pageKind(currentPage(sheet)), GetParam());

    // The second cancel is answered Yes: the process must end without another box, with no
    // registry change, no install folder and no uninstaller.
    pressSheetButton(sheet, IDCANCEL);
    box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    answerMessageBox(box, IDYES);
    DWORD code;
    EXPECT_TRUE(setup_.waitForExit(kWait, &code));
    EXPECT_EQ(setup_.findMessageBox(), nullptr);
    EXPECT_TRUE(changes().empty());
    EXPECT_FALSE(fileExists(defaultInstallDir()));
    EXPECT_FALSE(fileExists(windowsDirectory() + "\\PhoneMosselUninstall.exe"));
}

// One case for each of the four pages that can be reached before Finish.
INSTANTIATE_TEST_SUITE_P(Pages, CancelOnPage,
                         ::testing::Values(kLicence, kUserDetails, kInstallOptions, kProxy));

// Makes writing one destination fail: an existing file is held open by a program that lets
// no one else read it (so it is neither kept nor copied aside) and lets others open it for
// writing but not take it whole, which slips past the check for files in use and fails the
// copy; where there is none, a folder of that name stands there.
class Blocker {
public:
    // The file is opened with sharing limited to FILE_SHARE_WRITE; only when the file cannot be
    // held is a folder created, and folder_ records whether this object made it.
    explicit Blocker(const std::string& path) : path_(path), file_(path, FILE_SHARE_WRITE) {
        if (!file_.held()) folder_ = CreateDirectoryA(path.c_str(), nullptr) != 0;
    }
    // The file is released first, and the folder is removed only if this object created it, so a
    // folder that was already there is left in place.
    ~Blocker() {
        file_.release();
        if (folder_) RemoveDirectoryA(path_.c_str());
    }
    // Copying is forbidden, so the held file and the folder are released only once.
    Blocker(const Blocker&) = delete;
    Blocker& operator=(const Blocker&) = delete;
    // False when neither the file could be held nor the folder created; tests assert on this
    // before installing.
    bool blocking() const { return file_.held() || folder_; }

private:
    std::string path_;
    HeldFile file_;
    bool folder_ = false;
};

struct CopyFailure {
    std::string path;
    std::string message;
};

// One destination per file the installer writes, with the message its failure is expected to give;
// only the uninstaller's message carries the full path.
std::vector<CopyFailure> copyFailures(const std::string& dir) {
    std::string uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
    return {
        {systemDirectory() + "\\NetMossel.dll", "Unable to copy NetMossel.dll"},
        {dir + "\\PhoneMossel.exe",
         "Unable to copy PhoneMossel.exe. Ensure that all instances of PhoneMossel are closed. If "
         "PhoneMossel isn't running, we recommend a reboot before installing"},
        {dir + "\\PhoneMossel.hlp", "Unable to copy PhoneMossel.hlp"},
        {dir + "\\PhoneMossel.cnt", "Unable to copy PhoneMossel.cnt"},
        {uninstaller, "Unable to copy " + uninstaller},
    };
}

// For example, "Unable to copy PhoneMossel.hlp" gives "Installation failed - Unable to copy
// PhoneMossel.hlp.".
std::string failedText(const std::string& reason) {
    return "Installation failed - " + reason + ".";
}

// The files an installation owns, and what each holds now ("" when it is missing).
std::map<std::string, std::string> ownedFiles() {
    // wininit.ini and the .gid file are included, so an entry queued in wininit.ini or a rebuilt
    // help index also counts as a difference.
    std::string dir = defaultInstallDir();
    std::map<std::string, std::string> files;
    for (const std::string& path :
         {dir + "\\PhoneMossel.exe", dir + "\\PhoneMossel.hlp", dir + "\\PhoneMossel.cnt",
          dir + "\\PhoneMossel.gid", windowsDirectory() + "\\PhoneMosselUninstall.exe",
          systemDirectory() + "\\NetMossel.dll", windowsDirectory() + "\\wininit.ini"})
        files[path] = fileExists(path) ? fileContent(path) : "";
    return files;
}

// After a good installation, each failed reinstallation must leave the registry and the owned
// files exactly as the earlier installation had them.
TEST_F(EndToEnd, FailedReinstallationLeavesTheEarlierInstallationWorking) {
    Answers answers;
    answers.desktopIcon = false;
    ASSERT_EQ(install(answers), successText());
    // An earlier version: every file of it differs from what this setup carries.
    std::string dir = defaultInstallDir();
    // Overwrites each file with its own path as content, so any replacement by the installer shows
    // up as a difference in ownedFiles.
    for (const std::string& path : {dir + "\\PhoneMossel.exe", dir + "\\PhoneMossel.hlp",
                                    dir + "\\PhoneMossel.cnt", dir + "\\PhoneMossel.gid",
                                    windowsDirectory() + "\\PhoneMosselUninstall.exe"}) {
        ASSERT_TRUE(writeFile(path, "earlier version of " + path)) << path;
    }
    const RegistrySnapshot earlier = takeSnapshot();
    const std::map<std::string, std::string> earlierFiles = ownedFiles();

    // The user changes the details this time; the run fails at each file in turn.
    answers.name = "Changed Name";
    answers.proxyHost = "other.example.org";
    for (const CopyFailure& failure : copyFailures(dir)) {
        SCOPED_TRACE(failure.path);
        {
            // The blocker lives only inside this scope, so the file is released and any folder it
            // made is gone before the state is compared.
            Blocker blocker(failure.path);
            ASSERT_TRUE(blocker.blocking());
            EXPECT_EQ(install(answers), failedText(failure.message));
        }
        // Reports each changed registry value with its value before and after, rather than giving
        // a single yes or no.
        for (const RegistryChange& change : compareSnapshots(earlier, takeSnapshot()))
            ADD_FAILURE() << "changed: " << change.entry << " [" << change.before << "] -> ["
                          << change.after << "]";
        EXPECT_TRUE(ownedFiles() == earlierFiles);
    }
    // Nothing of the earlier installation waits for the restart to be deleted.
    restartWindows();
    EXPECT_TRUE(ownedFiles() == earlierFiles);
    EXPECT_TRUE(compareSnapshots(earlier, takeSnapshot()).empty());
}

// With nothing installed, each failed run must leave the registry and the owned files as they
// were, and the install folder in place.
TEST_F(EndToEnd, FailedFreshInstallationChangesNothing) {
    std::string dir = defaultInstallDir();
    // The blockers inside the install folder need it to be there before.
    ASSERT_EQ(SHCreateDirectoryExA(nullptr, dir.c_str(), nullptr), ERROR_SUCCESS);
    const RegistrySnapshot clean = takeSnapshot();
    const std::map<std::string, std::string> cleanFiles = ownedFiles();
    for (const CopyFailure& failure : copyFailures(dir)) {
        SCOPED_TRACE(failure.path);
        {
            Blocker blocker(failure.path);
            ASSERT_TRUE(blocker.blocking());
            EXPECT_EQ(install(), failedText(failure.message));
        }
        for (const RegistryChange& change : compareSnapshots(clean, takeSnapshot()))
            ADD_FAILURE() << "changed: " << change.entry << " [" << change.before << "] -> ["
                          << change.after << "]";
        EXPECT_TRUE(ownedFiles() == cleanFiles);
    }
    restartWindows();
    EXPECT_TRUE(compareSnapshots(clean, takeSnapshot()).empty());
    EXPECT_TRUE(ownedFiles() == cleanFiles);
    // The folder that stood there before must still exist after every failed run and the restart.
    EXPECT_TRUE(fileExists(dir));
}

TEST_F(EndToEnd, FailedInstallationKeepsAnEmptyFolderThatWasThere) {
    // The user's empty folder: the failed installation below it must not take it along.
    const std::string tools = "C:\\mossel-e2e-tools";
    removeDirectoryTree(tools);
    ASSERT_TRUE(CreateDirectoryA(tools.c_str(), nullptr));
    Answers answers;
    answers.installPath = tools + "\\PhoneMossel";
    std::string uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
    {
        Blocker blocker(uninstaller);  // the last file: the others are written by then
        ASSERT_TRUE(blocker.blocking());
        EXPECT_EQ(install(answers), failedText("Unable to copy " + uninstaller));
    }
    // The parent must remain while the install folder beneath it is gone, and no registry value
    // may have been written.
    EXPECT_TRUE(fileExists(tools));
    EXPECT_FALSE(fileExists(answers.installPath));
    EXPECT_TRUE(changes().empty());
    removeDirectoryTree(tools);
}

// An installer ended in the middle of copying must leave a state over which the next run installs
// with exactly the full expected set.
TEST_F(EndToEnd, KilledSetupLeavesAStateTheNextRunInstallsOver) {
    Answers answers;
    HWND sheet = startWizard();
    ASSERT_TRUE(sheet && walkToProxyPage(sheet, answers, false));
    pressSheetButton(sheet, kSheetFinish);
    // End it as soon as the copy step has written something (or whatever it reached).
    std::string program = defaultInstallDir() + "\\PhoneMossel.exe";
    // Polls every 10 ms, for up to 60 s, until the program file appears or a message box shows,
    // whichever comes first.
    for (DWORD waited = 0; waited < 60000 && !fileExists(program) && !setup_.findMessageBox();
         waited += 10)
        Sleep(10);
    setup_.terminate();
    EXPECT_FALSE(setup_.running());

    // The comparison is still against before_, taken before the ended run, so whatever that run
    // left must be gone or rewritten.
    EXPECT_EQ(install(answers), successText());
    expectChangesExactly(changes(), completeInstallation(answers));
    expectInstalledFiles();
}

// Skipped unless MOSSEL_SMALL_DRIVE names a drive; an empty value counts as unset.
TEST_F(EndToEnd, TooLittleTemporarySpaceStopsBeforeAnyWindow) {
    const char* smallDrive = getenv("MOSSEL_SMALL_DRIVE");  // a drive with little free space
    if (!smallDrive || !*smallDrive) GTEST_SKIP() << "no small drive was mapped for this run";
    // The installer inherits this program's environment, and with it the temporary path;
    // the guard puts it back however the test ends.
    SavedTempPath savedTemp;
    // Points the temporary path at the root of that drive.
    ASSERT_TRUE(savedTemp.set((std::string(smallDrive) + ":\\").c_str()));

    ASSERT_TRUE(setup_.start(installer_));
    HWND box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    EXPECT_EQ(messageBoxText(box), "Insufficient free drive space to complete installation.");
    // The space message must come before the background window and the wizard show.
    EXPECT_EQ(setup_.findBackground(), nullptr);
    EXPECT_EQ(setup_.waitForWizard(0), nullptr);
    answerMessageBox(box, IDOK);
    EXPECT_TRUE(setup_.waitForExit(kWait));
    // Nothing may have been written once the message is answered.
    EXPECT_TRUE(changes().empty());
}

}  // namespace
