// The product's second day, end to end: a setup beside another setup or removal, a setup
// over an earlier installation of this, a newer or the same version, and a setup while the
// installed program runs. The real setup.exe and uninstaller, driven by window messages,
// then the whole registry and the files compared.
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

// Milliseconds: the bound for every wait in this file, polled in 20 ms steps.
const DWORD kWait = 60000;
// Several expected message and log texts below spell this folder out as C:\Apps\Mossel, so
// changing it means changing them too.
const char kEarlierDir[] = "C:\\Apps\\Mossel";
// Lies in C:\mossel-e2e, which installerUnderTest creates.
const char kLog[] = "C:\\mossel-e2e\\second-day.log";
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";
// The same key as kUninstallKey, in the HKLM-prefixed form that valueEntry combines with a value
// name to compare against snapshot changes; kUninstallKey is the form passed to the registry calls
// with HKEY_LOCAL_MACHINE.
const char kUninstallEntry[] =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";

// The files of an installation in `dir` with the stand-in each must equal.
std::map<std::string, std::string> productFiles(const std::string& dir) {
    // Only the first three paths depend on dir; the uninstaller and NetMossel.dll sit in the
    // Windows and system folders whatever the installation folder.
    return {{dir + "\\PhoneMossel.exe", "PhoneMossel.exe"},
            {dir + "\\PhoneMossel.hlp", "PhoneMossel.hlp"},
            {dir + "\\PhoneMossel.cnt", "PhoneMossel.cnt"},
            {windowsDirectory() + "\\PhoneMosselUninstall.exe", "PhoneMosselUninstall.exe"},
            {systemDirectory() + "\\NetMossel.dll", "NetMossel.dll"}};
}

// What each of those files holds now, "(missing)" when it is not there.
std::map<std::string, std::string> fileState(const std::string& dir) {
    std::map<std::string, std::string> state;
    for (const auto& file : productFiles(dir))
        state[file.first] = fileExists(file.first) ? fileContent(file.first) : "(missing)";
    return state;
}

// Each test starts from no installation, no C:\Apps and no log, with clean_ taken after that
// removal as its baseline.
class SecondDay : public ::testing::Test {
protected:
    void SetUp() override {
        removeInstallation();
        removeDirectoryTree("C:\\Apps");
        DeleteFileA(kLog);
        installer_ = installerUnderTest();
        ASSERT_FALSE(installer_.empty()) << "MOSSEL_SETUP names no installer";
        uninstaller_ = standInFile("PhoneMosselUninstall.exe");
        ASSERT_FALSE(uninstaller_.empty()) << "MOSSEL_STANDINS names no folder";
        // The snapshot comes last in SetUp so that it already reflects the Wine overrides
        // installerUnderTest writes.
        clean_ = takeSnapshot();
    }
    void TearDown() override {
        // Both processes are ended before the files are removed, so a test that failed midway
        // leaves no process of its own running while its installation is deleted.
        program_.terminate();
        setup_.terminate();
        removeInstallation();
        removeDirectoryTree("C:\\Apps");
        DeleteFileA(kLog);
    }

    // Runs setup.exe with switches; its exit code, or -1 when it did not end in time. A very
    // silent run shows no window while it runs.
    int runSetup(const std::string& switches) {
        SetupProcess setup;
        if (!setup.startCommandLine("\"" + installer_ + "\" " + switches)) return -1;
        // Any occurrence of /VERYSILENT in the switches makes the run windowless, so every 20 ms
        // poll while it runs expects no window at all.
        const bool windowless = switches.find("/VERYSILENT") != std::string::npos;
        for (DWORD waited = 0; waited < kWait && setup.running(); waited += 20) {
            if (windowless) {
                EXPECT_EQ(setup.findAnyWindow(), nullptr) << switches;
            }
            Sleep(20);
        }
        DWORD code = 0;
        // After the polling loop the exit is awaited for up to another kWait, so a run may take up
        // to twice kWait before -1 is returned.
        return setup.waitForExit(kWait, &code) ? static_cast<int>(code) : -1;
    }

    // Version 1 installed very silently into the earlier folder.
    void installEarlier() {
        // Every later scenario in this file relies on this folder holding version 1.
        ASSERT_EQ(runSetup(std::string("/VERYSILENT /DIR=") + kEarlierDir), 0);
        ASSERT_TRUE(fileExists(std::string(kEarlierDir) + "\\PhoneMossel.exe"));
    }

    // Starts the installed program and waits for its window.
    void startProgram(const std::string& path) {
        ASSERT_TRUE(program_.start(path)) << path;
        // Polls in 20 ms steps until the program shows a window or kWait has passed.
        for (DWORD waited = 0; waited < kWait && !program_.findAnyWindow(); waited += 20) Sleep(20);
        ASSERT_NE(program_.findAnyWindow(), nullptr) << "the program shows no window";
    }
    // Closes it as its user would, and waits until it has ended.
    void closeProgram() {
        HWND window = program_.findAnyWindow();
        ASSERT_NE(window, nullptr);
        // WM_CLOSE lets the program end through its own handling; an exit code of 0 shows it was
        // not ended by force.
        PostMessageA(window, WM_CLOSE, 0, 0);
        DWORD code = 1;
        ASSERT_TRUE(program_.waitForExit(kWait, &code));
        EXPECT_EQ(code, 0u);
    }

    // Walks the wizard with its proposals up to Finish and presses it.
    void finishWizard(HWND sheet) {
        // Next is pressed on the first three pages and Finish on the proxy page, keeping each
        // proposal; a page that does not appear within kWait stops the walk.
        for (PageKind kind : {kLicence, kUserDetails, kInstallOptions, kProxy}) {
            ASSERT_TRUE(waitForPage(sheet, kind, kWait)) << kind;
            pressSheetButton(sheet, kind == kProxy ? kSheetFinish : kSheetNext);
        }
    }

    void expectFilesInstalled(const std::string& dir) {
        for (const auto& file : productFiles(dir)) {
            // A missing file stops the check; each present file must equal the file standInFile
            // names for it.
            ASSERT_TRUE(fileExists(file.first)) << file.first;
            EXPECT_TRUE(fileContent(file.first) == fileContent(standInFile(file.second)))
                << file.first;
        }
    }

    void expectNoChangeSince(const RegistrySnapshot& before) {
        // Each changed entry is reported separately, so one failure lists every difference.
        for (const RegistryChange& change : compareSnapshots(before, takeSnapshot()))
            ADD_FAILURE() << "changed: " << change.entry << " [" << change.before << "] -> ["
                          << change.after << "]";
    }

    std::string installer_, uninstaller_;
    RegistrySnapshot clean_;
    // Kept as members so that TearDown can terminate them when a test stops before ending them
    // itself.
    SetupProcess setup_, program_;
};

// --- One setup at a time --------------------------------------------------------------------

TEST_F(SecondDay, SecondSetupOrRemovalWhileTheWizardIsOpenEndsAtOnce) {
    // The first setup, with its wizard open, holds the one-run-at-a-time lock for the whole test.
    ASSERT_TRUE(setup_.start(installer_));
    HWND sheet = setup_.waitForWizard(kWait);
    ASSERT_TRUE(sheet);

    // The very silent second run is expected to end with 8 and to log why.
    EXPECT_EQ(runSetup("/VERYSILENT /LOG=" + std::string(kLog)), 8);
    EXPECT_NE(fileContent(kLog).find("Another setup or removal is running."), std::string::npos)
        << fileContent(kLog);
    // With windows, it says so.
    SetupProcess second;
    ASSERT_TRUE(second.start(installer_));
    HWND box = second.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    EXPECT_EQ(messageBoxText(box),
              "Another setup or removal is running. Please wait until it has finished, then try "
              "again. Nothing was changed.");
    // A timeout of 0 checks that no wizard is showing while the message box is up.
    EXPECT_EQ(second.waitForWizard(0), nullptr);
    answerMessageBox(box, IDOK);
    DWORD code = 0;
    ASSERT_TRUE(second.waitForExit(kWait, &code));
    EXPECT_EQ(code, 8u);
    // The uninstaller too, before it looks at anything.
    SetupProcess removal;
    // The folder passed to the uninstaller is one where nothing is installed; it still ends with
    // 8, the same as the second setups.
    ASSERT_TRUE(removal.startCommandLine("\"" + uninstaller_ + "\" /VERYSILENT C:\\Apps\\Mossel"));
    ASSERT_TRUE(removal.waitForExit(kWait, &code));
    EXPECT_EQ(code, 8u);
    EXPECT_TRUE(setup_.running());

    // The first setup goes on undisturbed; nothing was changed meanwhile.
    pressSheetButton(sheet, IDCANCEL);
    // Cancelling the wizard asks for confirmation; Yes ends the run with 2.
    box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    answerMessageBox(box, IDYES);
    ASSERT_TRUE(setup_.waitForExit(kWait, &code));
    EXPECT_EQ(code, 2u);
    // Against clean_, this proves that neither the refused runs nor the cancelled wizard wrote to
    // the registry.
    expectNoChangeSince(clean_);
    EXPECT_FALSE(fileExists(defaultInstallDir()));
    EXPECT_FALSE(fileExists(windowsDirectory() + "\\PhoneMosselUninstall.exe"));

    // Once it has ended, the next one runs.
    ASSERT_TRUE(removal.startCommandLine("\"" + uninstaller_ + "\" /VERYSILENT C:\\Apps\\Mossel"));
    ASSERT_TRUE(removal.waitForExit(kWait, &code));
    EXPECT_EQ(code, 11u);  // nothing installed there
    // With the lock free again, a very silent setup succeeds.
    EXPECT_EQ(runSetup("/VERYSILENT"), 0);
}

TEST_F(SecondDay, SetupWhileTheRemovalAsksEndsAtOnce) {
    ASSERT_EQ(runSetup("/VERYSILENT"), 0);
    const RegistrySnapshot installed = takeSnapshot();
    const std::map<std::string, std::string> files = fileState(defaultInstallDir());
    std::string command;
    ASSERT_TRUE(readStringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", &command));
    SetupProcess removal;
    ASSERT_TRUE(removal.startCommandLine(command));
    // The removal is left waiting on its question, so the lock stays held during both setup runs
    // below.
    HWND question = removal.waitForMessageBox(kWait);  // "Are you sure ...": the lock is held
    ASSERT_TRUE(question);

    EXPECT_EQ(runSetup("/VERYSILENT"), 8);
    // Neither /ALLOWDOWNGRADE nor /CLOSEAPPLICATIONS gets past the lock.
    EXPECT_EQ(runSetup("/VERYSILENT /ALLOWDOWNGRADE /CLOSEAPPLICATIONS"), 8);
    expectNoChangeSince(installed);
    EXPECT_TRUE(fileState(defaultInstallDir()) == files);

    // Answering No ends the removal with 2 and leaves the installation in place.
    answerMessageBox(question, IDNO);
    DWORD code = 0;
    ASSERT_TRUE(removal.waitForExit(kWait, &code));
    EXPECT_EQ(code, 2u);
}

// --- An earlier installation ----------------------------------------------------------------

TEST_F(SecondDay, EarlierFolderIsOfferedAndUsedVerySilently) {
    installEarlier();
    // The registry after version 1 in the earlier folder, the baseline for both checks below.
    const RegistrySnapshot earlier = takeSnapshot();

    // The options page proposes the earlier folder.
    ASSERT_TRUE(setup_.start(installer_));
    HWND sheet = setup_.waitForWizard(kWait);
    ASSERT_TRUE(sheet);
    for (PageKind kind : {kLicence, kUserDetails}) {
        ASSERT_TRUE(waitForPage(sheet, kind, kWait));
        pressSheetButton(sheet, kSheetNext);
    }
    ASSERT_TRUE(waitForPage(sheet, kInstallOptions, kWait));
    // The earlier installation's folder, not defaultInstallDir, is what the path field holds.
    EXPECT_EQ(controlText(currentPage(sheet), InstallOptionsPage::kPathEdit), kEarlierDir);
    pressSheetButton(sheet, IDCANCEL);
    HWND box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    answerMessageBox(box, IDYES);
    ASSERT_TRUE(setup_.waitForExit(kWait));

    // A very silent run without /DIR= goes there, updating the one entry.
    ASSERT_TRUE(writeFile(std::string(kEarlierDir) + "\\PhoneMossel.hlp", "an older help file"));
    // The older help file gives this run something to replace.
    EXPECT_EQ(runSetup("/VERYSILENT"), 0);
    expectFilesInstalled(kEarlierDir);
    EXPECT_FALSE(fileExists(defaultInstallDir()));
    // The same registry, but for the size: the extension was already there this time.
    for (const RegistryChange& change : compareSnapshots(earlier, takeSnapshot())) {
        // Any change other than EstimatedSize in the product's entry fails the test.
        EXPECT_EQ(change.entry, valueEntry(kUninstallEntry, "EstimatedSize"))
            << "changed: " << change.entry << " [" << change.before << "] -> [" << change.after << "]";
    }
    // The earlier entry was updated, not joined by a second one.
    EXPECT_EQ(uninstallEntriesShowingTheProduct(), 1);
    std::string location;
    EXPECT_TRUE(readStringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation", &location));
    EXPECT_EQ(location, kEarlierDir);
}

TEST_F(SecondDay, AnEarlierFolderThatIsGoneIsNotOffered) {
    installEarlier();
    // With the folder gone the earlier entry still exists, yet the run is expected to use the
    // default folder and still leave only one entry.
    removeDirectoryTree(kEarlierDir);
    EXPECT_EQ(runSetup("/VERYSILENT"), 0);
    expectFilesInstalled(defaultInstallDir());
    EXPECT_EQ(uninstallEntriesShowingTheProduct(), 1);
}

TEST_F(SecondDay, SameVersionRepairsEveryFile) {
    installEarlier();
    const RegistrySnapshot earlier = takeSnapshot();
    const std::string dir = kEarlierDir;
    // One file overwritten, one deleted and the uninstaller overwritten: a same-version run must
    // restore every one of them.
    ASSERT_TRUE(writeFile(dir + "\\PhoneMossel.exe", "damaged"));
    ASSERT_TRUE(DeleteFileA((dir + "\\PhoneMossel.cnt").c_str()));
    ASSERT_TRUE(writeFile(windowsDirectory() + "\\PhoneMosselUninstall.exe", "damaged"));
    EXPECT_EQ(runSetup("/VERYSILENT"), 0);
    expectFilesInstalled(dir);
    // Only EstimatedSize may differ from the registry after the first installation.
    for (const RegistryChange& change : compareSnapshots(earlier, takeSnapshot()))
        EXPECT_EQ(change.entry, valueEntry(kUninstallEntry, "EstimatedSize")) << change.entry;
}

// --- A newer version installed ---------------------------------------------------------------

class NewerVersionInstalled : public SecondDay {
protected:
    void SetUp() override {
        SecondDay::SetUp();
        installEarlier();
        // A version 9 in its place: its entry and a program file of its own.
        ASSERT_TRUE(setString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayVersion", "9.0.0.0"));
        ASSERT_TRUE(writeFile(std::string(kEarlierDir) + "\\PhoneMossel.exe", "version 9"));
        // Both snapshots come after that change, so expectNewerKept compares against the version 9
        // state.
        newer_ = takeSnapshot();
        newerFiles_ = fileState(kEarlierDir);
    }
    // The registry and the product files must be exactly as SetUp left them.
    void expectNewerKept() {
        expectNoChangeSince(newer_);
        EXPECT_TRUE(fileState(kEarlierDir) == newerFiles_);
    }
    RegistrySnapshot newer_;
    std::map<std::string, std::string> newerFiles_;
};

TEST_F(NewerVersionInstalled, UnattendedRunsRefuseAndChangeNothing) {
    // Very silent and silent runs both end with 9 without asking, even with a /DIR= elsewhere.
    EXPECT_EQ(runSetup("/VERYSILENT /LOG=" + std::string(kLog)), 9);
    EXPECT_NE(fileContent(kLog).find("A newer version of PhoneMossel (9.0.0.0) is installed in "
                                     "C:\\Apps\\Mossel. Nothing was changed;"),
              std::string::npos)
        << fileContent(kLog);
    EXPECT_EQ(runSetup("/SILENT /DIR=C:\\Apps\\Other"), 9);
    expectNewerKept();
    // The other folder was never even created.
    EXPECT_FALSE(fileExists("C:\\Apps\\Other"));
}

TEST_F(NewerVersionInstalled, WizardAsksFirstAndNoChangesNothing) {
    ASSERT_TRUE(setup_.start(installer_));
    HWND box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    EXPECT_EQ(messageBoxText(box),
              "A newer version of PhoneMossel (9.0.0.0) is installed in C:\\Apps\\Mossel.\r\n\r\n"
              "Do you want to replace it with the older version 1.0.0.0?");
    // The question comes before any wizard page is shown.
    EXPECT_EQ(setup_.waitForWizard(0), nullptr);  // asked before any page
    answerMessageBox(box, IDNO);
    DWORD code = 0;
    ASSERT_TRUE(setup_.waitForExit(kWait, &code));
    EXPECT_EQ(code, 2u);
    expectNewerKept();

    // Yes goes on to the wizard.
    ASSERT_TRUE(setup_.start(installer_));
    box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    answerMessageBox(box, IDYES);
    HWND sheet = setup_.waitForWizard(kWait);
    ASSERT_TRUE(sheet);
    finishWizard(sheet);
    box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    // find returning 0 means the text begins with this phrase.
    EXPECT_EQ(messageBoxText(box).find("Installation complete."), 0u) << messageBoxText(box);
    answerMessageBox(box, IDOK);
    ASSERT_TRUE(setup_.waitForExit(kWait, &code));
    EXPECT_EQ(code, 0u);
    expectFilesInstalled(kEarlierDir);
}

TEST_F(NewerVersionInstalled, AllowDowngradeInstallsTheOlderVersion) {
    EXPECT_EQ(runSetup("/VERYSILENT /ALLOWDOWNGRADE"), 0);
    expectFilesInstalled(kEarlierDir);
    std::string version;
    EXPECT_TRUE(readStringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayVersion", &version));
    EXPECT_EQ(version, "1.0.0.0");
    EXPECT_EQ(uninstallEntriesShowingTheProduct(), 1);
}

// --- The installed program running ----------------------------------------------------------

class ProgramRunning : public SecondDay {
protected:
    void SetUp() override {
        SecondDay::SetUp();
        installEarlier();
        // The older help file gives a run something to replace, so a run that changed nothing can
        // be told apart.
        ASSERT_TRUE(writeFile(std::string(kEarlierDir) + "\\PhoneMossel.hlp", "an older help file"));
        startProgram(std::string(kEarlierDir) + "\\PhoneMossel.exe");
        // Taken with the program running, so the checks below compare against that state.
        running_ = takeSnapshot();
        runningFiles_ = fileState(kEarlierDir);
    }
    void expectNothingChanged() {
        expectNoChangeSince(running_);
        EXPECT_TRUE(fileState(kEarlierDir) == runningFiles_);
    }
    RegistrySnapshot running_;
    std::map<std::string, std::string> runningFiles_;
};

TEST_F(ProgramRunning, VerySilentEndsInUseBeforeAnyChange) {
    // The temporary folder's names before the run; the run must leave exactly these.
    const std::set<std::string> temporaryFiles = directoryListing(tempDirectory());
    EXPECT_EQ(runSetup("/VERYSILENT /LOG=" + std::string(kLog)), 7);
    const std::string log = fileContent(kLog);
    EXPECT_NE(log.find("C:\\Apps\\Mossel\\PhoneMossel.exe is in use by C:\\Apps\\Mossel\\"
                       "PhoneMossel.exe. Nothing was changed.\r\n"),
              std::string::npos)
        << log;
    // No "Uncompressing" line shows that the run ended before unpacking anything.
    EXPECT_EQ(log.find("Uncompressing"), std::string::npos) << log;
    expectNothingChanged();
    EXPECT_TRUE(directoryListing(tempDirectory()) == temporaryFiles);
    EXPECT_EQ(journalFiles(), std::set<std::string>());
    // Without /CLOSEAPPLICATIONS the program is left running.
    EXPECT_TRUE(program_.running());
}

TEST_F(ProgramRunning, AProgramOfTheSameNameElsewhereIsNotInTheWay) {
    // The program from the installation folder is closed, so only the copy elsewhere runs during
    // setup.
    closeProgram();
    const std::string elsewhere = "C:\\Apps\\Elsewhere";
    ASSERT_TRUE(CreateDirectoryA(elsewhere.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(standInFile("PhoneMossel.exe").c_str(),
                          (elsewhere + "\\PhoneMossel.exe").c_str(), FALSE));
    startProgram(elsewhere + "\\PhoneMossel.exe");
    EXPECT_EQ(runSetup("/VERYSILENT"), 0);
    expectFilesInstalled(kEarlierDir);
    // program_ is now the copy elsewhere, which setup left running.
    EXPECT_TRUE(program_.running());
}

TEST_F(ProgramRunning, WizardRetryAfterTheProgramIsClosedCompletes) {
    ASSERT_TRUE(setup_.start(installer_));
    HWND sheet = setup_.waitForWizard(kWait);
    ASSERT_TRUE(sheet);
    finishWizard(sheet);
    const std::string asked =
        "C:\\Apps\\Mossel\\PhoneMossel.exe is in use by C:\\Apps\\Mossel\\PhoneMossel.exe.\r\n\r\n"
        "Please close C:\\Apps\\Mossel\\PhoneMossel.exe, then choose Retry to go on, or Cancel to "
        "end the installation without changes.";
    HWND box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    EXPECT_EQ(messageBoxText(box), asked);
    // Retry while it still runs asks again, having changed nothing.
    answerMessageBox(box, IDRETRY);
    // Waiting for the old box to close keeps the next wait from finding that same box again.
    ASSERT_TRUE(waitForClose(box, kWait));
    box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    EXPECT_EQ(messageBoxText(box), asked);
    // The refused retry left every product file as it was.
    EXPECT_TRUE(fileState(kEarlierDir) == runningFiles_);

    closeProgram();
    // With the program closed, the same Retry goes on to a complete installation.
    answerMessageBox(box, IDRETRY);
    ASSERT_TRUE(waitForClose(box, kWait));
    box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    EXPECT_EQ(messageBoxText(box).find("Installation complete."), 0u) << messageBoxText(box);
    answerMessageBox(box, IDOK);
    DWORD code = 1;
    ASSERT_TRUE(setup_.waitForExit(kWait, &code));
    EXPECT_EQ(code, 0u);
    expectFilesInstalled(kEarlierDir);
}

// A file held open by a program that setup cannot name: the question asks to close "that
// program", never "another program" a second time.
TEST_F(ProgramRunning, AFileHeldByAnUnnamedProgramAsksToCloseThatProgram) {
    closeProgram();
    const std::string help = std::string(kEarlierDir) + "\\PhoneMossel.hlp";
    // HeldFile keeps the help file open, so that it is in use by this test program, whose name
    // setup does not give in the question.
    HeldFile held(help);
    ASSERT_TRUE(held.held());
    ASSERT_TRUE(setup_.start(installer_));
    HWND sheet = setup_.waitForWizard(kWait);
    ASSERT_TRUE(sheet);
    finishWizard(sheet);
    HWND box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    EXPECT_EQ(messageBoxText(box),
              help + " is in use by another program.\r\n\r\nPlease close that program, then "
                     "choose Retry to go on, or Cancel to end the installation without changes.");
    answerMessageBox(box, IDCANCEL);
    DWORD code = 0;
    ASSERT_TRUE(setup_.waitForExit(kWait, &code));
    EXPECT_EQ(code, 2u);
    // The help file is released first so that fileState can read its content.
    held.release();  // its content can be compared again
    expectNothingChanged();
}

TEST_F(ProgramRunning, WizardCancelChangesNothing) {
    ASSERT_TRUE(setup_.start(installer_));
    HWND sheet = setup_.waitForWizard(kWait);
    ASSERT_TRUE(sheet);
    finishWizard(sheet);
    HWND box = setup_.waitForMessageBox(kWait);
    ASSERT_TRUE(box);
    // The question offers Retry; Cancel then ends the run with 2 and changes nothing.
    ASSERT_NE(GetDlgItem(box, IDRETRY), nullptr);
    answerMessageBox(box, IDCANCEL);
    DWORD code = 0;
    ASSERT_TRUE(setup_.waitForExit(kWait, &code));
    EXPECT_EQ(code, 2u);
    expectNothingChanged();
    EXPECT_TRUE(program_.running());
}

TEST_F(ProgramRunning, CloseApplicationsClosesItAndInstalls) {
    EXPECT_EQ(runSetup("/VERYSILENT /CLOSEAPPLICATIONS /LOG=" + std::string(kLog)), 0);
    // It ended by its own WM_CLOSE handling (exit code 0), not by force.
    DWORD code = 1;
    // A timeout of 0 requires the program to have ended already by the time setup returned.
    ASSERT_TRUE(program_.waitForExit(0, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_NE(fileContent(kLog).find("Asking C:\\Apps\\Mossel\\PhoneMossel.exe to close\r\n"),
              std::string::npos)
        << fileContent(kLog);
    expectFilesInstalled(kEarlierDir);
}

TEST_F(SecondDay, CloseApplicationsLeavesAProgramThatStaysAndEndsInUse) {
    // A program that stays when asked to close; it replaces the installed PhoneMossel.exe and is
    // started from the installation folder.
    const std::string source = pathFromEnvironment("MOSSEL_STUBBORN");
    ASSERT_FALSE(source.empty()) << "MOSSEL_STUBBORN names no program";
    installEarlier();
    const std::string program = std::string(kEarlierDir) + "\\PhoneMossel.exe";
    ASSERT_TRUE(CopyFileA(source.c_str(), program.c_str(), FALSE));
    startProgram(program);
    const RegistrySnapshot before = takeSnapshot();
    const std::map<std::string, std::string> files = fileState(kEarlierDir);

    // Asked, it stays for the whole wait: never ended by force, the run ends "in use".
    EXPECT_EQ(runSetup("/VERYSILENT /CLOSEAPPLICATIONS /LOG=" + std::string(kLog)), 7);
    EXPECT_TRUE(program_.running());
    const std::string log = fileContent(kLog);
    // The request to close is logged, followed straight away by the in-use line, with nothing
    // logged in between.
    EXPECT_NE(log.find("Asking " + program + " to close\r\n" + program + " is in use by " +
                       program + ". Nothing was changed.\r\n"),
              std::string::npos)
        << log;
    expectNoChangeSince(before);
    EXPECT_TRUE(fileState(kEarlierDir) == files);
}

}  // namespace
