// The copy step against real files: destinations, announcements, and every failure made
// real (files held open, directories that cannot be made, paths too long).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>

#include "actions/copyfiles.h"
#include "model/install_path.h"
#include "tests/actions/actiontest.h"
#include "tests/actions/recording_progress.h"

namespace {

// The expanded content of the test payload's resource `id` (payload_test.rc).
std::string payloadContent(int id) { return "payload " + std::to_string(id) + "\r\n"; }

// Fixture for the copy tests: a scratch root that holds the install folder, plus the shell
// extension and uninstaller paths, which lie in the system and Windows folders outside that root.
class CopyTest : public ::testing::Test {
protected:
    // The two files outside the scratch root are deleted before each test as well as after, so a
    // leftover from an interrupted run cannot make a copy look done.
    void SetUp() override {
        root = scratchDirectory("copy");
        installDir = root + "\\Tools\\PhoneMossel";
        extension = systemDirectory() + "\\NetMossel.dll";
        uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
        DeleteFileA(extension.c_str());
        DeleteFileA(uninstaller.c_str());
        progress.log.clear();
    }
    // Removing the scratch tree takes the install folder with it; the outside files need their own
    // deletes.
    void TearDown() override {
        DeleteFileA(extension.c_str());
        DeleteFileA(uninstaller.c_str());
        removeDirectoryTree(root);
    }
    std::string root, installDir, extension, uninstaller;
    RecordingProgress progress;
};

// Builds the expected progress log for the named files, each as a step followed by its status
// line; {"a"} gives "step" and then "status:Uncompressing a...".
std::vector<std::string> announcements(std::initializer_list<const char*> names) {
    std::vector<std::string> log;
    for (const char* n : names) {
        log.push_back("step");
        log.push_back(std::string("status:Uncompressing ") + n + "...");
    }
    return log;
}

}  // namespace

// One product gives five files in copy order, each from its own payload resource; the uninstaller
// is announced as "uninstall", not by its file name.
TEST_F(CopyTest, EveryFileGoesToItsDestinationAnnouncedStepThenText) {
    TestContext context(installDir);
    InstallRun run = context.run(&progress);
    ASSERT_TRUE(copyProductFiles(*context, run));
    EXPECT_EQ(fileContent(extension), payloadContent(998));
    EXPECT_EQ(fileContent(installDir + "\\PhoneMossel.exe"), payloadContent(3000));
    EXPECT_EQ(fileContent(installDir + "\\PhoneMossel.hlp"), payloadContent(3001));
    EXPECT_EQ(fileContent(installDir + "\\PhoneMossel.cnt"), payloadContent(3002));
    EXPECT_EQ(fileContent(uninstaller), payloadContent(3003));
    EXPECT_EQ(progress.log, announcements({"NetMossel.dll", "PhoneMossel.exe", "PhoneMossel.hlp",
                                          "PhoneMossel.cnt", "uninstall"}));
}

// Ten log entries are the five files' step and status pairs: the existing extension is not
// overwritten, yet it is still announced and counted.
TEST_F(CopyTest, AnOpenableShellExtensionIsLeftAloneButStillAnnounced) {
    writeFile(extension, "older version");
    TestContext context(installDir);
    InstallRun run = context.run(&progress);
    ASSERT_TRUE(copyProductFiles(*context, run));
    EXPECT_EQ(fileContent(extension), "older version");
    EXPECT_EQ(progress.log.size(), 10u);
    EXPECT_EQ(progress.log[1], "status:Uncompressing NetMossel.dll...");
}

// Each product adds its five files' steps, so two products give ten; the second product's
// uninstaller is outside the scratch root and not covered by TearDown, so it is deleted here.
TEST_F(CopyTest, TwoProductsCostFiveStepsEach) {
    TestContext context(installDir, 2);
    InstallRun run = context.run(&progress);
    ASSERT_TRUE(copyProductFiles(*context, run));
    EXPECT_EQ(std::count(progress.log.begin(), progress.log.end(), "step"), 10);
    EXPECT_EQ(fileContent(installDir + "\\NewsMossel.exe"), payloadContent(4000));
    EXPECT_EQ(fileContent(windowsDirectory() + "\\NewsMosselUninstall.exe"), payloadContent(4003));
    DeleteFileA((windowsDirectory() + "\\NewsMosselUninstall.exe").c_str());
}

TEST_F(CopyTest, UnselectedProductIsSkippedEntirely) {
    TestContext context(installDir);
    // With the only product unselected, the copy succeeds having done nothing, not even creating
    // the install folder.
    context->selected[0] = 0;
    InstallRun run = context.run(&progress);
    EXPECT_TRUE(copyProductFiles(*context, run));
    EXPECT_TRUE(progress.log.empty());
    EXPECT_FALSE(fileExists(root + "\\Tools"));
    EXPECT_FALSE(fileExists(extension));
}

TEST_F(CopyTest, RootInstallDirectoryGetsNoDoubledBackslash) {
    // A trailing backslash on the install folder must not be doubled when a file name is joined to
    // it.
    TestContext context(root + "\\");
    InstallRun run = context.run();
    char path[MAX_PATH];
    // filePath fills the caller's buffer and returns that same buffer.
    EXPECT_EQ(run.filePath("PhoneMossel.exe", path), path);
    EXPECT_STREQ(path, (root + "\\PhoneMossel.exe").c_str());
    // Each caller has its own buffer: a later call leaves an earlier result alone.
    char other[MAX_PATH];
    run.filePath("b", other);
    EXPECT_STREQ(path, (root + "\\PhoneMossel.exe").c_str());
    EXPECT_STREQ(other, (root + "\\b").c_str());
}

// A destination held open without sharing fails the copy with a message naming the file
// (the program's also names the product), after the files before it were copied.
TEST_F(CopyTest, AFileInUseFailsTheCopyAndIsNamed) {
    struct Case {
        std::string held;
        std::string error;
        std::vector<std::string> announced;
    };
    // The cases follow copy order, so each held file is announced after all the earlier ones and
    // the copy stops there; the program file's message adds advice, and the uninstaller is named
    // by its full path.
    const Case cases[] = {
        {extension, "Unable to copy NetMossel.dll", announcements({"NetMossel.dll"})},
        {installDir + "\\PhoneMossel.exe",
         "Unable to copy PhoneMossel.exe. Ensure that all instances of PhoneMossel are closed. If "
         "PhoneMossel isn't running, we recommend a reboot before installing",
         announcements({"NetMossel.dll", "PhoneMossel.exe"})},
        {installDir + "\\PhoneMossel.hlp", "Unable to copy PhoneMossel.hlp",
         announcements({"NetMossel.dll", "PhoneMossel.exe", "PhoneMossel.hlp"})},
        {installDir + "\\PhoneMossel.cnt", "Unable to copy PhoneMossel.cnt",
         announcements({"NetMossel.dll", "PhoneMossel.exe", "PhoneMossel.hlp", "PhoneMossel.cnt"})},
        {uninstaller, "Unable to copy " + uninstaller,
         announcements({"NetMossel.dll", "PhoneMossel.exe", "PhoneMossel.hlp", "PhoneMossel.cnt",
                        "uninstall"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        // Each case starts afresh: the install folders are recreated empty so the held file can be
        // made in them, and the extension is removed so that finding it later proves this run
        // copied it.
        removeDirectoryTree(root + "\\Tools");
        DeleteFileA(extension.c_str());
        progress.log.clear();
        CreateDirectoryA((root + "\\Tools").c_str(), nullptr);
        CreateDirectoryA(installDir.c_str(), nullptr);
        // Held with no sharing, the file cannot be opened by the copy.
        HeldFile held(c.held, 0, true);
        ASSERT_TRUE(held.held());
        TestContext context(installDir);
        InstallRun run = context.run(&progress);
        EXPECT_FALSE(copyProductFiles(*context, run));
        EXPECT_EQ(TestContext::reason(run), c.error);
        EXPECT_EQ(progress.log, c.announced);
        // The extension is copied first, so every case except its own must find it in place.
        if (c.held != extension) {
            EXPECT_EQ(fileContent(extension), payloadContent(998));
        }
    }
}

TEST_F(CopyTest, DirectoryThatCannotBeCreated) {
    // A plain file named Tools blocks creating the install folder; the empty log shows the folder
    // is made before any file is announced.
    writeFile(root + "\\Tools", "a file where a directory should be");
    TestContext context(installDir);
    InstallRun run = context.run(&progress);
    EXPECT_FALSE(copyProductFiles(*context, run));
    EXPECT_EQ(TestContext::reason(run), "Unable to create destination directory");
    EXPECT_TRUE(progress.log.empty());
}

// The path is padded to 250 characters, which fits MAX_PATH, but adding the 16 characters of the
// backslash and PhoneMossel.exe gives 266, which does not.
TEST_F(CopyTest, InstallPathTooLongForTheFileNames) {
    // The directory fits a path buffer; the directory with a file name does not.
    std::string dir = root + "\\";
    while (dir.size() < 250) dir += "d";
    ASSERT_LT(dir.size(), 259u);
    TestContext context(dir);
    InstallRun run = context.run(&progress);
    char path[MAX_PATH];
    // When the joined path does not fit, filePath returns null and leaves an empty string rather
    // than a cut name.
    EXPECT_EQ(run.filePath("PhoneMossel.exe", path), nullptr);
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(copyProductFiles(*context, run));
    EXPECT_EQ(TestContext::reason(run), "Unable to copy PhoneMossel.exe");
    // The folder itself was made, but it stays empty.
    EXPECT_TRUE(fileExists(dir));
    // Nothing was written under a cut name.
    EXPECT_TRUE(directoryListing(dir).empty());
}

TEST_F(CopyTest, DriveThatRefusesWrites) {
    // Run by readonly_drive.sh with a drive letter on a file system mounted read-only.
    const char* drive = getenv("MOSSEL_READONLY_DRIVE");
    // Skipped unless the script has mapped a read-only drive.
    if (!drive) GTEST_SKIP() << "no read-only drive mapped for this run";
    TestContext context(std::string(drive) + "\\Tools\\PhoneMossel");
    InstallRun run = context.run(&progress);
    EXPECT_FALSE(copyProductFiles(*context, run));
    EXPECT_EQ(TestContext::reason(run), "Unable to create destination directory");
    EXPECT_TRUE(progress.log.empty());
}

TEST_F(CopyTest, ExistingFolderThatRefusesWritesFailsThePathTestAndTheCopySaysWhy) {
    // Run by readonly_drive.sh with a drive letter on a file system mounted read-only that
    // holds the folder Existing.
    const char* drive = getenv("MOSSEL_READONLY_DRIVE");
    if (!drive) GTEST_SKIP() << "no read-only drive mapped for this run";
    const std::string existing = std::string(drive) + "\\Existing";
    ASSERT_TRUE(fileExists(existing));
    // The path test refuses both an existing read-only folder and a folder that would be created
    // below it.
    EXPECT_FALSE(installPathAccessible(existing.c_str()));
    EXPECT_FALSE(installPathAccessible((existing + "\\below").c_str()));
    // Past the path test (a drive made read-only meanwhile), the copy names the reason.
    TestContext context(existing);
    InstallRun run = context.run(&progress);
    EXPECT_FALSE(copyProductFiles(*context, run));
    // The reason gives the access-denied wording with the full file path, not the plain copy
    // message.
    EXPECT_EQ(TestContext::reason(run),
              "Unable to copy PhoneMossel.exe: access denied to " + existing + "\\PhoneMossel.exe");
}

TEST_F(CopyTest, FullDriveSaysSoInsteadOfTheInUseText) {
    // Run by readonly_drive.sh with a drive letter on a full file system that holds Tools.
    const char* drive = getenv("MOSSEL_FULL_DRIVE");
    if (!drive) GTEST_SKIP() << "no full drive mapped for this run";
    const std::string tools = std::string(drive) + "\\Tools";
    ASSERT_TRUE(fileExists(tools));
    TestContext context(tools);
    InstallRun run = context.run(&progress);
    EXPECT_FALSE(copyProductFiles(*context, run));
    // The reason names the lack of space and the folder, not the in-use advice given for
    // PhoneMossel.exe.
    EXPECT_EQ(TestContext::reason(run),
              "Unable to copy PhoneMossel.exe: not enough space on the drive of " + tools);
    EXPECT_FALSE(fileExists(tools + "\\PhoneMossel.exe"));  // no partial file stays
}
