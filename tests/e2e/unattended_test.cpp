// Unattended installation and removal: setup.exe and the uninstaller started with the
// switches deployment tools use, compared with what the wizard does.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/common/process_state.h"
#include "tests/common/regsnap.h"
#include "tests/e2e/scenario.h"
#include "tests/e2e/ui.h"

namespace {

// Bound in milliseconds for every wait in this file: a process's exit, a window or message box, a
// wizard page, and the polling in runProgram.
const DWORD kWait = 60000;
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";
const char kLog[] = "C:\\mossel-e2e\\setup.log";

// Maps each product file to its bytes, or to "(missing)" when absent, so that a whole install can
// be compared with another by a single equality on the map.
std::map<std::string, std::string> installedFiles() {
    std::string dir = defaultInstallDir();
    std::map<std::string, std::string> files;
    for (const std::string& path :
         {dir + "\\PhoneMossel.exe", dir + "\\PhoneMossel.hlp", dir + "\\PhoneMossel.cnt",
          windowsDirectory() + "\\PhoneMosselUninstall.exe", systemDirectory() + "\\NetMossel.dll"})
        files[path] = fileExists(path) ? fileContent(path) : "(missing)";
    // A link records its target's times: only whether it is there can be compared.
    files["link"] = fileExists(desktopDirectory() + "\\PhoneMossel.LNK") ? "there" : "missing";
    return files;
}

// Each test starts from a removed installation and no log; clean_ is the registry as it stood
// then, and changes() reports what the test's runs have left since.
class Unattended : public ::testing::Test {
protected:
    void SetUp() override {
        // Removes anything a previous test or run left, so clean_ below describes a machine
        // without the product.
        removeInstallation();
        DeleteFileA(kLog);
        installer_ = installerUnderTest();
        // A fatal failure here stops the test body from running, so no test runs without an
        // installer to start.
        ASSERT_FALSE(installer_.empty());
        // Taken last, after the removal and the log deletion, so that only what the test body does
        // shows in changes().
        clean_ = takeSnapshot();
    }
    void TearDown() override {
        removeInstallation();
        DeleteFileA(kLog);
    }

    // Runs setup.exe with switches; its exit code, or -1 when it did not end in time.
    // A very silent run must show no window while it runs.
    int runSetup(const std::string& switches, bool expectNoWindow = false) {
        // The exit code comes from the process's own exit, or is -1 when it could not be started
        // or did not end within the waits.
        return runProgram(installer_, switches, expectNoWindow);
    }
    static int runProgram(const std::string& program, const std::string& switches,
                          bool expectNoWindow) {
        SetupProcess setup;
        if (!setup.startCommandLine("\"" + program + "\" " + switches)) return -1;
        // Polls every 20 ms while the process runs, up to kWait; when a window is forbidden, each
        // poll checks that none exists, so even a briefly shown window fails the test.
        for (DWORD waited = 0; waited < kWait && setup.running(); waited += 20) {
            if (expectNoWindow) {
                EXPECT_EQ(setup.findAnyWindow(), nullptr) << switches;
            }
            Sleep(20);
        }
        DWORD code = 0;
        // A second wait of up to kWait follows the polling, so a process gets at most two minutes
        // in all before -1 is returned.
        return setup.waitForExit(kWait, &code) ? static_cast<int>(code) : -1;
    }

    // Compares against the snapshot taken in SetUp; an empty result means the registry is as it
    // was before the test.
    std::vector<RegistryChange> changes() const { return compareSnapshots(clean_, takeSnapshot()); }

    std::string installer_;
    RegistrySnapshot clean_;
};

// The wizard's install is recorded first, then removed, and a very silent run with a switch must
// produce the same registry and the same files.
TEST_F(Unattended, VerySilentInstallsWhatTheWizardInstalls) {
    // The wizard with its proposals, but only the second mailing list.
    SetupProcess wizard;
    ASSERT_TRUE(wizard.start(installer_));
    HWND sheet = wizard.waitForWizard(kWait);
    ASSERT_TRUE(sheet);
    for (PageKind kind : {kLicence, kUserDetails, kInstallOptions, kProxy}) {
        ASSERT_TRUE(waitForPage(sheet, kind, kWait));
        if (kind == kInstallOptions) {
            // With the first and third lists unchecked, only the second one is joined;
            // /SUBSCRIBE=bestof below must select the same list.
            setChecked(currentPage(sheet), InstallOptionsPage::kFirstList, false);
            setChecked(currentPage(sheet), InstallOptionsPage::kThirdList, false);
        }
        // The proxy page is the last one, so it is finished rather than advanced.
        pressSheetButton(sheet, kind == kProxy ? kSheetFinish : kSheetNext);
    }
    HWND box = wizard.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    // The message must begin with this text, at position 0, not merely contain it.
    ASSERT_EQ(messageBoxText(box).find("Installation complete."), 0u);
    answerMessageBox(box, IDOK);
    ASSERT_TRUE(wizard.waitForExit(kWait));
    const RegistrySnapshot byWizard = takeSnapshot();
    const std::map<std::string, std::string> wizardFiles = installedFiles();
    // The wizard's installation is removed before the silent run, so both start from the same
    // state.
    removeInstallation();

    // The log path is quoted on the command line; true means the run must not show any window
    // while it runs.
    EXPECT_EQ(runSetup("/VERYSILENT /SUBSCRIBE=bestof /LOG=\"" + std::string(kLog) + "\"", true), 0);
    // Each registry entry that differs from the wizard's result is reported on its own, with its
    // values before and after.
    for (const RegistryChange& change : compareSnapshots(byWizard, takeSnapshot()))
        ADD_FAILURE() << "differs: " << change.entry << " [" << change.before << "] -> ["
                      << change.after << "]";
    // The map includes the desktop link's presence, so a silent run that makes or skips the link
    // differently fails here.
    EXPECT_TRUE(installedFiles() == wizardFiles);
    std::string log = fileContent(kLog);
    // Log lines end in CRLF; the search includes the line ending so that a partial line does not
    // match.
    EXPECT_NE(log.find("Uncompressing PhoneMossel.exe...\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Installation complete.\r\n"), std::string::npos) << log;
}

TEST_F(Unattended, NoListIsJoinedWithoutASwitch) {
    EXPECT_EQ(runSetup("/VERYSILENT /NOICONS /DIR=C:\\mossel-e2e\\Phone Dir"), 4);  // a blank ends /DIR
    // Quoting the whole switch keeps the blank inside the path; no /SUBSCRIBE means no Subscribe
    // value may be written.
    EXPECT_EQ(runSetup("/VERYSILENT /NOICONS \"/DIR=C:\\mossel-e2e\\Phone Dir\""), 0);
    EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Updates",
                              "Subscribe"));
    EXPECT_TRUE(fileExists("C:\\mossel-e2e\\Phone Dir\\PhoneMossel.exe"));
    EXPECT_FALSE(fileExists(desktopDirectory() + "\\PhoneMossel.LNK"));
    // The folder was named on the command line, so it is removed explicitly and not left for the
    // next test.
    removeDirectoryTree("C:\\mossel-e2e\\Phone Dir");
}

// Preset answers install as given, a switch beside them wins; a value the wizard would
// refuse, or a file that cannot be read, ends the run with 4 before any change, the line
// named in the log.
TEST_F(Unattended, PresetAnswersInstallAsGivenOrRefuseWithTheirLine) {
    // All cases share this file path; the loop rewrites or deletes it before each run.
    const std::string answers = "C:\\mossel-e2e\\answers.ini";
    const std::string updates = "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Updates";
    const std::string dir = "C:\\mossel-e2e\\Preset Dir";
    // The company value is quoted with blanks inside; the test expects the quotes removed and the
    // blanks kept.
    const std::string good =
        "[Setup]\r\nName=Ivan Petrov\r\nCompany=\"  Owner Corp  \"\r\nEmail=ivan@example.com\r\n"
        "Zip=12345\r\nCountry=Germany\r\nDir=" + dir + "\r\nDesktopIcon=0\r\n"
        "MailingLists=weekly,announce\r\nProxyType=CERN\r\nProxyServer=gate\r\nProxyPort=8080\r\n";
    // The cases run in order; only the first installs, and each refusal must leave no registry
    // change and no install folder.
    const struct {
        std::string content;  // "" : no file at all
        std::string refusal;  // "" : installs
    } cases[] = {
        {good, ""},
        {good + "ProxyPort=0\r\n",
         "is not valid at line 13: The HTTP proxy port must be a number from 1 to 65535."},
        {"[Setup]\r\nEmail=a@b.c\tBcc: x@y.z\r\n",
         "is not valid at line 2: The entry for \"Email address\" contains a line break"},
        {"[Setup]\r\nDir=C:\\\r\n", "is not valid at line 2: The installation path cannot be the root"},
        {"", "cannot be read. Nothing was changed."},
    };
    for (const auto& c : cases) {
        // The first 40 characters of the content identify the case in failure messages; the
        // missing-file case shows as empty.
        SCOPED_TRACE(c.content.substr(0, 40));
        // Deleting first means that the case with empty content finds no answers file at all,
        // which produces the "cannot be read" refusal.
        DeleteFileA(answers.c_str());
        DeleteFileA(kLog);
        if (!c.content.empty()) {
            ASSERT_TRUE(writeFile(answers, c.content));
        }
        // Taken per case, so a refusal is checked against the state just before its own run rather
        // than against clean_.
        const RegistrySnapshot before = takeSnapshot();
        // Neither path contains a blank, so the switches are passed unquoted here.
        int code = runSetup("/VERYSILENT /LOG=" + std::string(kLog) + " /LOADINF=" + answers, true);
        const std::string log = fileContent(kLog);
        if (!c.refusal.empty()) {
            EXPECT_EQ(code, 4);
            // The refusal must name the answers file by its full path, followed by the case's
            // reason.
            EXPECT_NE(log.find("The preset answers file " + answers + " " + c.refusal), std::string::npos)
                << log;
            EXPECT_TRUE(compareSnapshots(before, takeSnapshot()).empty());
            // The Dir of the good content is never created by a refused run, including when the
            // refusal comes from a later line.
            EXPECT_FALSE(fileExists(dir));
            continue;
        }
        EXPECT_EQ(code, 0) << log;
        EXPECT_EQ(stringValue(HKEY_CURRENT_USER, updates, "username"), "Ivan Petrov");
        EXPECT_EQ(stringValue(HKEY_CURRENT_USER, updates, "company"), "  Owner Corp  ");
        EXPECT_EQ(stringValue(HKEY_CURRENT_USER, updates, "email"), "ivan@example.com");
        EXPECT_EQ(stringValue(HKEY_CURRENT_USER, updates, "zip"), "12345");
        EXPECT_EQ(stringValue(HKEY_CURRENT_USER, updates, "country"), "Germany");
        // type starts at 9, so that a failed read cannot be mistaken for the expected value of 1.
        DWORD subscribe = 0, type = 9, port = 0;
        EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, updates, "Subscribe", &subscribe));
        // weekly and announce must set exactly these two bits and no others.
        EXPECT_EQ(subscribe, 8u | 32u);
        EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, updates, "HTTPProxyType", &type));
        // ProxyType=CERN is expected to be stored as 1.
        EXPECT_EQ(type, 1u);
        EXPECT_EQ(stringValue(HKEY_CURRENT_USER, updates, "HTTPProxyServer"), "gate");
        EXPECT_TRUE(readDwordValue(HKEY_CURRENT_USER, updates, "HTTPProxyPort", &port));
        EXPECT_EQ(port, 8080u);
        // The install folder comes from the answers file and is registered under the machine-wide
        // uninstall key.
        EXPECT_EQ(stringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation"), dir);
        EXPECT_TRUE(fileExists(dir + "\\PhoneMossel.exe"));
        EXPECT_FALSE(fileExists(desktopDirectory() + "\\PhoneMossel.LNK"));
        removeInstallation();
        removeDirectoryTree(dir);
        // A switch beside the file wins over it.
        EXPECT_EQ(runSetup("/VERYSILENT /SUBSCRIBE=none /LOADINF=" + answers, true), 0);
        EXPECT_FALSE(valuePresent(HKEY_CURRENT_USER, updates, "Subscribe"));
        removeInstallation();
        removeDirectoryTree(dir);
    }
    // Removed at the end so that no answers file remains for later tests.
    DeleteFileA(answers.c_str());
}

// The wizard shows the preset answers as its defaults; /SAVEINF writes the choices made in
// it, which read back as the same answers.
TEST_F(Unattended, WizardShowsPresetAnswersAndSavesItsChoices) {
    const std::string answers = "C:\\mossel-e2e\\answers.ini";
    const std::string saved = "C:\\mossel-e2e\\saved.ini";
    const std::string dir = "C:\\mossel-e2e\\Preset Dir";
    // The file has no Email or Country entry; the wizard's pages are checked only for the fields
    // that the file sets.
    ASSERT_TRUE(writeFile(answers, "[Setup]\r\nName=Ivan Petrov\r\nCompany=Owner Corp\r\n"
                                   "Zip=12345\r\nDir=" + dir + "\r\nDesktopIcon=0\r\n"
                                   "MailingLists=bestof\r\nProxyType=SOCKS\r\n"
                                   "ProxyServer=socks.example\r\nProxyPort=1080\r\n"));
    DeleteFileA(saved.c_str());
    SetupProcess wizard;
    // Loads the answers and also names a file for saving the choices, with the wizard shown
    // because no silent switch is given.
    ASSERT_TRUE(wizard.startCommandLine("\"" + installer_ + "\" /LOADINF=" + answers +
                                        " /SAVEINF=" + saved));
    HWND sheet = wizard.waitForWizard(kWait);
    ASSERT_TRUE(sheet);
    for (PageKind kind : {kLicence, kUserDetails, kInstallOptions, kProxy}) {
        ASSERT_TRUE(waitForPage(sheet, kind, kWait));
        HWND page = currentPage(sheet);
        if (kind == kUserDetails) {
            EXPECT_EQ(controlText(page, UserDetailsPage::kFullNameEdit), "Ivan Petrov");
            EXPECT_EQ(controlText(page, UserDetailsPage::kZipEdit), "12345");
            // The company is changed in the wizard, so the saved file must show the edit and not
            // the preset value.
            setControlText(page, UserDetailsPage::kCompanyEdit, "Changed Corp");
        } else if (kind == kInstallOptions) {
            EXPECT_EQ(controlText(page, InstallOptionsPage::kPathEdit), dir);
            EXPECT_FALSE(isControlChecked(page, InstallOptionsPage::kDesktopIcon));
            // MailingLists=bestof leaves the first list unchecked and checks the second.
            EXPECT_FALSE(isControlChecked(page, InstallOptionsPage::kFirstList));
            EXPECT_TRUE(isControlChecked(page, InstallOptionsPage::kSecondList));
        } else if (kind == kProxy) {
            EXPECT_EQ(controlText(page, ProxyPage::kHttpServer), "socks.example");
            EXPECT_EQ(controlText(page, ProxyPage::kHttpPort), "1080");
        }
        pressSheetButton(sheet, kind == kProxy ? kSheetFinish : kSheetNext);
    }
    HWND box = wizard.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    // A browser without a proxy: the preset one differs from it, and is kept.
    if (messageBoxText(box).find("The proxy settings you have selected") == 0) {
        answerMessageBox(box, IDYES);
        // Waiting for the first box to close keeps waitForMessageBox from returning that same box
        // again.
        ASSERT_TRUE(waitForClose(box, kWait));
        box = wizard.waitForMessageBox(kWait);
        ASSERT_TRUE(box);
    }
    EXPECT_EQ(messageBoxText(box).find("Installation complete."), 0u) << messageBoxText(box);
    answerMessageBox(box, IDOK);
    ASSERT_TRUE(wizard.waitForExit(kWait));
    const std::string written = fileContent(saved);
    // /SAVEINF writes each value in double quotes, with CRLF line endings.
    for (const char* line : {"Name=\"Ivan Petrov\"\r\n", "Company=\"Changed Corp\"\r\n",
                             "Zip=\"12345\"\r\n", "DesktopIcon=\"0\"\r\n",
                             "MailingLists=\"bestof\"\r\n", "ProxyType=\"SOCKS\"\r\n",
                             "ProxyServer=\"socks.example\"\r\n", "ProxyPort=\"1080\"\r\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
    // The path is checked separately, since it is built from dir rather than from a literal.
    EXPECT_NE(written.find("Dir=\"" + dir + "\"\r\n"), std::string::npos) << written;
    EXPECT_EQ(stringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation"), dir);
    removeInstallation();
    removeDirectoryTree(dir);
    DeleteFileA(answers.c_str());
    DeleteFileA(saved.c_str());
}

// A /DIR= with characters outside the code page (1252 here) would reach setup with them
// replaced, naming another folder: it is refused with the characters named, nothing made.
TEST_F(Unattended, InstallPathOutsideTheCodePageIsRefusedNamingItsCharacters) {
    // The expected names and replaced paths hold only under this ANSI code page, so the test is
    // skipped on any other.
    if (GetACP() != 1252) GTEST_SKIP() << "the cases are written for code page 1252";
    const struct {
        const wchar_t* dir;
        const char* named;
        // The folder that would be hit if the characters were converted to the ANSI code page
        // before setup read them; it must never be made.
        const char* replaced;  // the folder the ANSI line would have named
    } cases[] = {
        {L"C:\\mossel-e2e\\\u0141\u00F3d\u017A", "(U+0141 U+017A)", "C:\\mossel-e2e\\L\xF3" "dz"},
        {L"C:\\mossel-e2e\\\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B",
         "(U+041F U+0440 U+043E U+0433 U+0430 U+043C U+044B)", "C:\\mossel-e2e\\?????????"},
    };
    // Widens the installer path character by character, for use in the UTF-16 command line.
    std::wstring program(installer_.begin(), installer_.end());
    std::wstring log(kLog, kLog + lstrlenA(kLog));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        DeleteFileA(kLog);
        // Listed before the run, so that any folder setup makes under the test folder shows as a
        // difference.
        const std::set<std::string> before = directoryListing("C:\\mossel-e2e");
        SetupProcess setup;
        // Started with a UTF-16 command line, so the characters reach setup as they are and setup
        // itself must detect them.
        ASSERT_TRUE(setup.startWideCommandLine(L"\"" + program + L"\" /VERYSILENT /LOG=" + log +
                                               L" \"/DIR=" + c.dir + L"\""));
        DWORD code = 0;
        ASSERT_TRUE(setup.waitForExit(kWait, &code));
        EXPECT_EQ(code, 4u);
        const std::string text = fileContent(kLog);
        // The message names each character that cannot be kept by its U+ code, in the order the
        // case lists them.
        EXPECT_NE(text.find(std::string("The installation path contains characters that this "
                                        "Windows cannot keep in a path here ") + c.named),
                  std::string::npos)
            << text;
        EXPECT_TRUE(changes().empty());
        std::set<std::string> after = directoryListing("C:\\mossel-e2e");
        // The log may be created by this run, so it is left out of both listings before they are
        // compared.
        after.erase("setup.log");
        EXPECT_EQ(after, [&] {
            std::set<std::string> expected = before;
            expected.erase("setup.log");
            return expected;
        }());
        EXPECT_FALSE(fileExists(c.replaced));
    }
}

namespace {

// The bytes of a file named in UTF-16; "<missing>" when it cannot be opened.
std::string wideFileContent(const std::wstring& path) {
    // Opened with read and write sharing, so a log that is still open elsewhere can be read; the
    // path is UTF-16, so characters outside the code page keep their folder.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

}  // namespace

// A /LOG= in a folder outside the code page is written there, by setup and by the
// uninstaller alike; the ANSI line would have named a "?" path that cannot be opened, or
// another folder (best fit: Łog is Log). A missing such folder is a log that cannot be
// written: exit 4, nothing changed.
TEST_F(Unattended, LogInAFolderOutsideTheCodePageIsWrittenThere) {
    if (GetACP() != 1252) GTEST_SKIP() << "the cases are written for code page 1252";
    const std::wstring root = L"C:\\mossel-e2e\\";
    CreateDirectoryW(root.c_str(), nullptr);
    // A folder whose name cannot be written in code page 1252 at all.
    const std::wstring journal = root + L"\u0416\u0443\u0440\u043D\u0430\u043B";  // Журнал
    // Its first character has no match in code page 1252, but a best-fit conversion could turn it
    // into an ordinary letter.
    const std::wstring polish = root + L"\u0141og";
    const std::string lookAlike = "C:\\mossel-e2e\\Log";  // what best fit makes of it
    for (const std::wstring& folder : {journal, polish})
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
    // Made beforehand so that a log misdirected by best fit would actually be written there and
    // then detected by the checks on lookAlike.
    CreateDirectoryA(lookAlike.c_str(), nullptr);
    DeleteFileA((lookAlike + "\\setup.log").c_str());
    std::wstring program(installer_.begin(), installer_.end());
    const std::wstring uninstaller = [] {
        std::string path = windowsDirectory() + "\\PhoneMosselUninstall.exe";
        return std::wstring(path.begin(), path.end());
    }();
    const std::string dir = defaultInstallDir();
    const std::wstring wideDir(dir.begin(), dir.end());
    // Returns -1 when the process cannot be started or does not end within kWait, so a hang fails
    // the expectation of 0 or 4.
    auto run = [](const std::wstring& commandLine) {
        SetupProcess process;
        if (!process.startWideCommandLine(commandLine)) return -1;
        DWORD code = 0;
        return process.waitForExit(kWait, &code) ? static_cast<int>(code) : -1;
    };
    for (const std::wstring& folder : {journal, polish}) {
        const std::wstring log = folder + L"\\setup.log";
        SCOPED_TRACE(std::string(log.begin(), log.end()));
        EXPECT_EQ(run(L"\"" + program + L"\" /VERYSILENT \"/LOG=" + log + L"\""), 0);
        std::string text = wideFileContent(log);
        EXPECT_NE(text.find("Installation complete.\r\n"), std::string::npos) << text;
        EXPECT_FALSE(fileExists(lookAlike + "\\setup.log"));
        EXPECT_TRUE(fileExists(dir + "\\PhoneMossel.exe"));
        // The uninstaller gets the same log file and the install folder as its final argument, as
        // QuietUninstallString gives it.
        EXPECT_EQ(run(L"\"" + uninstaller + L"\" /VERYSILENT \"/LOG=" + log + L"\" \"" + wideDir +
                      L"\""),
                  0);
        text = wideFileContent(log);
        EXPECT_NE(text.find("PhoneMossel was removed from your computer."), std::string::npos)
            << text;
        // The setup line is gone, so the uninstaller overwrote the log from the earlier install
        // instead of appending to it.
        EXPECT_EQ(text.find("Installation complete."), std::string::npos) << text;
        EXPECT_FALSE(fileExists(dir + "\\PhoneMossel.exe"));
        EXPECT_FALSE(fileExists(lookAlike + "\\setup.log"));
        // The log is deleted so that each folder is empty again and can be removed at the end.
        DeleteFileW(log.c_str());
    }
    // Nothing of the removals but the uninstaller's own deletion at the restart.
    for (const RegistryChange& change : changes()) {
        bool kept = change.entry.find("PENDINGFILERENAMEOPERATIONS") != std::string::npos;
        EXPECT_TRUE(kept) << "left behind: " << change.entry << " = " << change.after;
    }
    removeInstallation();
    const RegistrySnapshot before = takeSnapshot();
    // A subfolder that was never created, inside a folder that exists, so the log cannot be
    // written there.
    const std::wstring missing = journal + L"\\\u041D\u0435\u0442\\setup.log";  // Нет: missing
    // Exit 4 comes before any change, so the registry matches the snapshot taken just before, and
    // the install folder is never made.
    EXPECT_EQ(run(L"\"" + program + L"\" /VERYSILENT \"/LOG=" + missing + L"\""), 4);
    EXPECT_TRUE(compareSnapshots(before, takeSnapshot()).empty());
    EXPECT_FALSE(fileExists(dir));
    // RemoveDirectoryW removes only empty folders; the logs were deleted in the loop above.
    for (const std::wstring& folder : {journal, polish}) RemoveDirectoryW(folder.c_str());
    RemoveDirectoryA(lookAlike.c_str());
}

// Preset answers read from and written to a folder outside the code page go to the files
// named, and a log there that cannot be written is named as given in the message.
TEST_F(Unattended, PresetFilesAndLogOutsideTheCodePageAreTheOnesNamed) {
    if (GetACP() != 1252) GTEST_SKIP() << "the cases are written for code page 1252";
    // An answers folder whose name is outside code page 1252; the files must be read and written
    // under exactly this name.
    const std::wstring folder = L"C:\\mossel-e2e\\\u041E\u0442\u0432\u0435\u0442\u044B";  // Ответы
    CreateDirectoryW(L"C:\\mossel-e2e", nullptr);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::wstring answers = folder + L"\\answers.ini", saved = folder + L"\\saved.ini";
    const std::string dir = "C:\\mossel-e2e\\Preset Dir";
    const std::string content = "[Setup]\r\nName=Ivan Petrov\r\nDir=" + dir + "\r\nDesktopIcon=0\r\n";
    // Written with the wide API, since the ANSI one could not name this folder.
    HANDLE file = CreateFileW(answers.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    DeleteFileW(saved.c_str());
    const std::wstring program(installer_.begin(), installer_.end());

    SetupProcess setup;
    ASSERT_TRUE(setup.startWideCommandLine(L"\"" + program + L"\" /VERYSILENT \"/LOADINF=" +
                                           answers + L"\" \"/SAVEINF=" + saved + L"\""));
    // Starts at a value that is not a valid result, so an exit code that was never read cannot
    // pass as 0.
    DWORD code = 99;
    EXPECT_TRUE(setup.waitForExit(kWait, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(stringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation"), dir);
    EXPECT_EQ(stringValue(HKEY_CURRENT_USER, "Software\\DodazuVoze\\NetMossel\\CurrentVersion\\Updates",
                          "username"),
              "Ivan Petrov");
    const std::string savedText = wideFileContent(saved);
    EXPECT_NE(savedText.find("Name=\"Ivan Petrov\"\r\n"), std::string::npos) << savedText;
    // The saved file must carry the Dir from the loaded file, which shows that the loaded file is
    // the one that was read.
    EXPECT_NE(savedText.find("Dir=\"" + dir + "\"\r\n"), std::string::npos) << savedText;
    // A log there that cannot be written: setup and the uninstaller name it as given, and
    // change nothing.
    const std::wstring missing = folder + L"\\\u041D\u0435\u0442\\setup.log";  // Нет: missing
    const std::string uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
    const std::wstring wideDir(dir.begin(), dir.end());
    const RegistrySnapshot before = takeSnapshot();
    // Neither command line has a silent switch, so each run must report the unwritable log in a
    // message box; the second one is the uninstaller, given the install folder.
    for (const std::wstring& commandLine :
         {L"\"" + program + L"\" \"/LOG=" + missing + L"\"",
          L"\"" + std::wstring(uninstaller.begin(), uninstaller.end()) + L"\" \"/LOG=" + missing +
              L"\" \"" + wideDir + L"\""}) {
        SCOPED_TRACE(std::string(commandLine.begin(), commandLine.end()));
        SetupProcess shown;
        ASSERT_TRUE(shown.startWideCommandLine(commandLine));
        HWND box = shown.waitForMessageBox(kWait);
        ASSERT_TRUE(box);
        wchar_t text[1024] = L"";
        // The text is read through the wide API so that the path's characters can be compared
        // exactly; messageBoxText is used only in the failure output.
        GetWindowTextW(GetDlgItem(box, 0xFFFF), text, 1024);
        EXPECT_NE(std::wstring(text).find(L"The log file " + missing + L" cannot be written."),
                  std::wstring::npos)
            << messageBoxText(box);
        answerMessageBox(box, IDOK);
        EXPECT_TRUE(shown.waitForExit(kWait, &code));
        EXPECT_EQ(code, 4u);
    }
    // Neither refused run changed the registry, and the installation made by the first run is
    // still in place.
    EXPECT_TRUE(compareSnapshots(before, takeSnapshot()).empty());
    EXPECT_TRUE(fileExists(dir + "\\PhoneMossel.exe"));
    removeInstallation();
    removeDirectoryTree(dir);
    DeleteFileW(answers.c_str());
    DeleteFileW(saved.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST_F(Unattended, SilentFailureRollsBackWithItsCodeAndReason) {
    const std::string uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
    // A folder at the uninstaller's path makes that file impossible to write, so setup fails when
    // it reaches this copy.
    ASSERT_TRUE(CreateDirectoryA(uninstaller.c_str(), nullptr));  // the last file cannot be written
    int code = runSetup("/SILENT /LOG=" + std::string(kLog));
    // Removed right after the run so that TearDown can clean up whatever the run left.
    RemoveDirectoryA(uninstaller.c_str());
    // Code 1 is a failure during installation, unlike 4, which refuses before anything starts.
    EXPECT_EQ(code, 1);
    EXPECT_NE(fileContent(kLog).find("Installation failed - Unable to copy " + uninstaller + ".\r\n"),
              std::string::npos) << fileContent(kLog);
    // Every change made before the failed copy must be rolled back; each remaining entry is
    // reported on its own.
    for (const RegistryChange& change : changes())
        ADD_FAILURE() << "left behind: " << change.entry << " = " << change.after;
    EXPECT_FALSE(fileExists(defaultInstallDir()));
}

TEST_F(Unattended, BadCommandLinesChangeNothing) {
    // Makes a /DIR= switch of 308 characters, with a 303-character path.
    const std::string longDir = "/DIR=C:\\" + std::string(300, 'x');
    // Covers an unknown switch, an empty value, an unbalanced quote, an overlong path, a relative
    // path, an unknown list name and a stray word; each must give code 4 without showing a window.
    for (const std::string& switches :
         {std::string("/VERYSILENT /BOGUS"), std::string("/VERYSILENT /DIR="),
          std::string("/VERYSILENT \"/DIR=C:\\unbalanced"), "/VERYSILENT " + longDir,
          std::string("/VERYSILENT /DIR=relative\\dir"), std::string("/VERYSILENT /SUBSCRIBE=daily"),
          std::string("/VERYSILENT stray")}) {
        EXPECT_EQ(runSetup(switches, true), 4) << switches;
    }
    // Logged when very silent.
    EXPECT_EQ(runSetup("/VERYSILENT /LOG=" + std::string(kLog) + " /NOPE"), 4);
    EXPECT_NE(fileContent(kLog).find("The command line is not valid: /NOPE"), std::string::npos);
    // Silently too: a package manager runs /SILENT with no one to answer a message box.
    DeleteFileA(kLog);
    // Here /LOG follows the bad switch, so the whole line must be read before the refusal is
    // logged, and no window may appear.
    EXPECT_EQ(runSetup("/SILENT /BOGUS /LOG=" + std::string(kLog), true), 4);
    EXPECT_NE(fileContent(kLog).find("The command line is not valid: /BOGUS"), std::string::npos);
    // No run in this test may have changed the registry or made the default folder.
    EXPECT_TRUE(changes().empty());
    EXPECT_FALSE(fileExists(defaultInstallDir()));
}

// The switches that choose the windows and the log hold wherever a bad argument stands.
TEST_F(Unattended, ABadArgumentAnywhereStaysVerySilentAndIsLogged) {
    const std::string log = "/LOG=" + std::string(kLog);
    const struct {
        std::string switches;
        std::string named;
    } cases[] = {
        {"/NOICON /VERYSILENT " + log, "/NOICON"},
        {log + " /DIR= /VERYSILENT", "/DIR="},
        {"stray " + log + " /VERYSILENT /NOICONS", "stray"},
        {"/VERYSILENT " + log + " \"/DIR=C:\\unbalanced", "\"/DIR=C:\\unbalanced"},
    };
    for (const auto& c : cases) {
        DeleteFileA(kLog);
        EXPECT_EQ(runSetup(c.switches, true), 4) << c.switches;
        // The message's line breaks are blanks in the log: the whole argument is named.
        EXPECT_NE(fileContent(kLog).find("The command line is not valid: " + c.named + "    "),
                  std::string::npos)
            << c.switches << ": " << fileContent(kLog);
    }
    EXPECT_TRUE(changes().empty());
    EXPECT_FALSE(fileExists(defaultInstallDir()));

    // The uninstaller reads its line the same way, and removes nothing.
    ASSERT_EQ(runSetup("/VERYSILENT"), 0);
    const RegistrySnapshot installed = takeSnapshot();
    DeleteFileA(kLog);
    // Uses the same wrong switch at the start; the uninstaller must refuse with 4, log it, and
    // leave the installation as it was.
    EXPECT_EQ(runProgram(windowsDirectory() + "\\PhoneMosselUninstall.exe",
                         "/NOICON /VERYSILENT " + log + " " + defaultInstallDir(), true),
              4);
    EXPECT_NE(fileContent(kLog).find("The command line is not valid: /NOICON    "),
              std::string::npos)
        << fileContent(kLog);
    EXPECT_TRUE(compareSnapshots(installed, takeSnapshot()).empty());
    EXPECT_TRUE(fileExists(defaultInstallDir() + "\\PhoneMossel.exe"));
}

// A path with "." and ".." is installed into, and registered as, its plain form; no folder
// it merely passes through is made.
TEST_F(Unattended, DotsInTheInstallPathAreResolvedBeforeAnythingIsMade) {
    const std::string base = "C:\\mossel-e2e\\plain";
    const std::string plain = base + "\\old\\x";
    removeDirectoryTree(base);
    // The plain path installs first, to record the registry and program bytes that every dotted
    // form must reproduce.
    ASSERT_EQ(runSetup("/VERYSILENT /NOICONS /DIR=" + plain), 0);
    ASSERT_EQ(stringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation"), plain);
    const RegistrySnapshot byPlainPath = takeSnapshot();
    const std::string program = fileContent(plain + "\\PhoneMossel.exe");
    removeInstallation();
    removeDirectoryTree(base);

    for (const std::string& typed :
         {base + "\\new\\..\\old\\x", base + "\\.\\old\\x\\", base + "\\old\\y\\..\\.\\x\\\\",
          base + "/new/../old/x"}) {
        // The base is removed after each run, so it is created again; only the folders under it
        // are compared afterwards.
        ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr)) << typed;
        EXPECT_EQ(runSetup("/VERYSILENT /NOICONS \"/DIR=" + typed + "\"", true), 0) << typed;
        for (const RegistryChange& change : compareSnapshots(byPlainPath, takeSnapshot()))
            ADD_FAILURE() << typed << " differs: " << change.entry << " [" << change.before
                          << "] -> [" << change.after << "]";
        EXPECT_EQ(fileContent(plain + "\\PhoneMossel.exe"), program) << typed;
        // Only the plain path's folders were made under the base.
        EXPECT_EQ(directoryListing(base), std::set<std::string>{"old"}) << typed;
        removeInstallation();
        removeDirectoryTree(base);
    }
}

TEST_F(Unattended, InstallPathTooLongForTheFileNamesIsRefusedWithItsLimit) {
    // 250: short enough for the command line and the system, too long for the names below
    // it; 260 and more: longer than any path, whatever its plain form would be.
    std::string dotted = "C:\\";
    for (int i = 0; i < 60; ++i) dotted += "x\\..\\";
    dotted += "Target";
    // Total lengths 250, 260 and 414; all four, including the dotted one, must get the same
    // refusal with the limit of 243.
    for (const std::string& dir : {"C:\\mossel-e2e\\" + std::string(250 - 14, 'x'),
                                   "C:\\mossel-e2e\\" + std::string(260 - 14, 'x'),
                                   "C:\\mossel-e2e\\" + std::string(400, 'x'), dotted}) {
        SCOPED_TRACE(dir.size());
        DeleteFileA(kLog);
        const std::set<std::string> before = directoryListing("C:\\mossel-e2e");
        EXPECT_EQ(runSetup("/VERYSILENT /LOG=" + std::string(kLog) + " \"/DIR=" + dir + "\"", true), 4);
        const std::string log = fileContent(kLog);
        EXPECT_NE(log.find("The installation path is too long. Please choose a path of at most "
                           "243 characters.\r\n"),
                  std::string::npos)
            << log;
        // The path is refused for its length, not as a bad command line, and no install step is
        // logged.
        EXPECT_EQ(log.find("not valid"), std::string::npos) << log;
        EXPECT_EQ(log.find("Installing"), std::string::npos) << log;
        EXPECT_TRUE(changes().empty());
        std::set<std::string> after = directoryListing("C:\\mossel-e2e");
        after.erase("setup.log");
        EXPECT_EQ(after, before);  // no folder made beside the program and the log
        // The dotted form passes through C:\x and ends at C:\Target; neither may be created.
        EXPECT_FALSE(fileExists("C:\\x"));
        EXPECT_FALSE(fileExists("C:\\Target"));
    }
}

TEST_F(Unattended, SilentRemovalTakesTheInstallationAway) {
    ASSERT_EQ(runSetup("/VERYSILENT"), 0);
    const std::string uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
    // The removal is started with the exact command registered for quiet uninstall, which must be
    // this string.
    std::string quiet = stringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString");
    ASSERT_EQ(quiet, "\"" + uninstaller + "\" /VERYSILENT \"" + defaultInstallDir() + "\"");
    SetupProcess removal;
    ASSERT_TRUE(removal.startCommandLine(quiet));
    // No window may appear at any poll while the removal runs.
    for (DWORD waited = 0; waited < kWait && removal.running(); waited += 20) {
        EXPECT_EQ(removal.findAnyWindow(), nullptr);
        Sleep(20);
    }
    // Starts at 1 so that a code that was never read does not pass as 0.
    DWORD code = 1;
    EXPECT_TRUE(removal.waitForExit(kWait, &code));
    EXPECT_EQ(code, 0u);
    // Only the uninstaller's own deletion waits for the restart.
    for (const RegistryChange& change : changes()) {
        bool kept = change.entry.find("PENDINGFILERENAMEOPERATIONS") != std::string::npos;
        EXPECT_TRUE(kept) << "left behind: " << change.entry << " = " << change.after;
    }
    EXPECT_FALSE(fileExists(defaultInstallDir()));
}

// A file to replace that another program holds (not the product's program running) has a
// code of its own, which deployment tools call fileInUse.
TEST_F(Unattended, AHeldFileEndsWithItsOwnCode) {
    ASSERT_EQ(runSetup("/VERYSILENT /NOICONS"), 0);
    const RegistrySnapshot installed = takeSnapshot();
    const std::string help = defaultInstallDir() + "\\PhoneMossel.hlp";
    const std::string content = fileContent(help);
    // Share mode 0 lets no other open succeed, so setup cannot even read the file.
    HANDLE held = CreateFileA(help.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DeleteFileA(kLog);
    // A second install over the first must stop with code 10 and name the held file in the log.
    EXPECT_EQ(runSetup("/VERYSILENT /NOICONS /LOG=" + std::string(kLog), true), 10);
    // /SILENT must give the same code; no log is asked for in this run.
    EXPECT_EQ(runSetup("/SILENT /NOICONS"), 10);
    CloseHandle(held);
    EXPECT_NE(fileContent(kLog).find(help + " is in use by another program. Nothing was changed.\r\n"),
              std::string::npos) << fileContent(kLog);
    // Both runs stopped before changing anything, so the registry and the help file's bytes are as
    // they were after the first install.
    EXPECT_TRUE(compareSnapshots(installed, takeSnapshot()).empty());
    EXPECT_EQ(fileContent(help), content);
}

// A file held so that it can be read and checked but not replaced fails the copy itself: the
// log names the system's code for it on the line after the reason, the message stays as it is.
TEST_F(Unattended, AFailureLogsTheSystemsCodeAfterItsReason) {
    ASSERT_EQ(runSetup("/VERYSILENT /NOICONS"), 0);
    const RegistrySnapshot installed = takeSnapshot();
    const std::string help = defaultInstallDir() + "\\PhoneMossel.hlp";
    const std::string content = fileContent(help);
    // Read and write sharing without delete sharing lets setup open and check the file but not
    // replace it, so the copy itself fails.
    HANDLE held = CreateFileA(help.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DeleteFileA(kLog);
    // Code 1 is the failure during installation, not the held-file code 10 of the previous test.
    EXPECT_EQ(runSetup("/VERYSILENT /NOICONS /LOG=" + std::string(kLog), true), 1);
    CloseHandle(held);
    const std::string log = fileContent(kLog);
    char expected[600];
    // MAX_WIDTH_MASK gives the system's text for error 32 on one line, which is the form the log
    // is expected to contain.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                      FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                  nullptr, ERROR_SHARING_VIOLATION, 0, expected, sizeof expected,
                                  nullptr);
    ASSERT_GT(length, 0u);
    while (length && expected[length - 1] == ' ') expected[--length] = '\0';
    const size_t failed = log.find("Installation failed - ");
    ASSERT_NE(failed, std::string::npos) << log;
    const size_t next = log.find("\r\n", failed);
    ASSERT_NE(next, std::string::npos) << log;
    // The system error line must be the last thing in the log, directly after the line with the
    // reason.
    EXPECT_EQ(log.substr(next + 2), "System error 32: " + std::string(expected) + "\r\n") << log;
    EXPECT_TRUE(compareSnapshots(installed, takeSnapshot()).empty());
    EXPECT_EQ(fileContent(help), content);
}

TEST_F(Unattended, TooLittleTemporarySpaceHasItsCode) {
    const char* smallDrive = getenv("MOSSEL_SMALL_DRIVE");
    // Needs a small drive mapped by the environment; without one, the test is skipped.
    if (!smallDrive || !*smallDrive) GTEST_SKIP() << "no small drive was mapped for this run";
    // The installer inherits this program's environment, and with it the temporary path.
    SavedTempPath savedTemp;
    // The temporary path is set to the small drive's root, so setup finds too little room there.
    ASSERT_TRUE(savedTemp.set((std::string(smallDrive) + ":\\").c_str()));
    // Code 3 is reserved for too little temporary space; the run must show no window and leave the
    // registry unchanged.
    EXPECT_EQ(runSetup("/VERYSILENT", true), 3);
    EXPECT_TRUE(changes().empty());
}

}  // namespace

// A log that was asked for and cannot be written ends the run with code 4 before anything
// changes: told in a message box when the wizard would show, for setup and the uninstaller alike.
TEST_F(Unattended, ALogThatCannotBeWrittenEndsTheRunBeforeAnyChange) {
    std::string missingDrive;
    // Takes the first letter from Q to Y that has no drive, so a log on it cannot be written; the
    // test fails if all of these letters are in use.
    for (char letter = 'Q'; letter <= 'Y' && missingDrive.empty(); ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (GetDriveTypeA(root.c_str()) == DRIVE_NO_ROOT_DIR) missingDrive = root;
    }
    ASSERT_FALSE(missingDrive.empty());
    const std::string folder = "C:\\mossel-e2e";
    CreateDirectoryA(folder.c_str(), nullptr);
    // A folder that does not exist, an existing folder named as the log file, and a drive that
    // does not exist.
    const std::string logs[] = {folder + "\\no such folder\\setup.log", folder,
                                missingDrive + "setup.log"};
    for (const std::string& log : logs) {
        SCOPED_TRACE(log);
        // The log check must come first: with another bad switch added, the code is still 4 for
        // the log.
        for (const std::string& others : {std::string(""), std::string(" /DIR=relative\\dir")})
            EXPECT_EQ(runSetup("/VERYSILENT /LOG=\"" + log + "\"" + others, true), 4) << others;
        // With progress alone no one may be there to answer a message box.
        EXPECT_EQ(runSetup("/SILENT /LOG=\"" + log + "\"", true), 4);
        SetupProcess setup;
        // With no silent switch, the refusal must be shown in a message box with this exact text.
        ASSERT_TRUE(setup.startCommandLine("\"" + installer_ + "\" /LOG=\"" + log + "\""));
        HWND box = setup.waitForMessageBox(kWait);
        ASSERT_TRUE(box);
        EXPECT_EQ(messageBoxText(box),
                  "The log file " + log + " cannot be written. Nothing was changed.");
        answerMessageBox(box, IDOK);
        DWORD code = 0;
        EXPECT_TRUE(setup.waitForExit(kWait, &code));
        EXPECT_EQ(code, 4u);
        EXPECT_TRUE(changes().empty());
        EXPECT_FALSE(fileExists(defaultInstallDir()));
    }
    // No run may have created the missing folder in order to write the log there.
    EXPECT_FALSE(fileExists(folder + "\\no such folder"));

    ASSERT_EQ(runSetup("/VERYSILENT"), 0);
    const RegistrySnapshot installed = takeSnapshot();
    // The uninstaller refuses the same log before removing anything, so the registry and the
    // program stay as installed.
    EXPECT_EQ(runProgram(windowsDirectory() + "\\PhoneMosselUninstall.exe",
                         "/VERYSILENT /LOG=\"" + logs[0] + "\" " + defaultInstallDir(), true),
              4);
    EXPECT_TRUE(compareSnapshots(installed, takeSnapshot()).empty());
    EXPECT_TRUE(fileExists(defaultInstallDir() + "\\PhoneMossel.exe"));
}
