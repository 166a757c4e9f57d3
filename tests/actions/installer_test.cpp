// The installer's check of a plan: the verdict, exit code and message each problem ends an
// unattended run with, and the plain path a usable plan goes on with.
#include <gtest/gtest.h>

#include <string>

#include "actions/install_run.h"
#include "actions/installer.h"
#include "model/catalogue.h"
#include "model/exit_codes.h"
#include "support/text.h"
#include "tests/common/files.h"
#include "tests/common/folders.h"
#include "tests/common/test_context.h"

namespace {

const char kNotAccessible[] =
    "The given installation path cannot be accessed.  Please ensure that the path is valid and "
    "that you have write permission to the specified directory.";
const char kDriveRoot[] =
    "The installation path cannot be the root folder of a drive. Please choose a folder on the "
    "drive, such as the one proposed.";
const char kTooLong[] =
    "The installation path is too long. Please choose a path of at most 243 characters.";

}  // namespace

TEST(Installer, ValidateGivesEachProblemItsCodeAndMessage) {
    TestContext context;
    const std::string root = tempDirectory() + "mossel_installer_" +
                             std::to_string(GetCurrentProcessId());
    ASSERT_FALSE(fileExists(root));
    // 250 characters: within a path buffer, beyond the 243 the installed names leave.
    const std::string tooLong = root + "\\" + std::string(249 - root.size(), 'x');
    struct Case {
        std::string typed;
        int exitCode;
        PlanProblem problem;
        const char* message;
        std::string pathAfter;  // the plan's install path afterwards
    } cases[] = {
        {"relative\\dir", kExitBadCommandLine, PlanPathNotAccessible, kNotAccessible,
         "relative\\dir"},
        {root + "\\file\\below", kExitBadCommandLine, PlanPathNotAccessible, kNotAccessible,
         root + "\\file\\below"},
        {tooLong, kExitBadCommandLine, PlanPathTooLong, kTooLong, tooLong},
        {root + "\\new\\..\\old\\x\\", kExitSuccess, PlanReady, "", root + "\\old\\x"},
        {"C:", kExitBadCommandLine, PlanPathDriveRoot, kDriveRoot, "C:"},
        {"\\\\?\\C:\\", kExitBadCommandLine, PlanPathDriveRoot, kDriveRoot, "\\\\?\\C:\\"},
        {"\\\\.\\PhysicalDrive0", kExitBadCommandLine, PlanPathNotAccessible, kNotAccessible,
         "\\\\.\\PhysicalDrive0"},
        {"\\\\.\\" + root + "\\dev", kExitSuccess, PlanReady, "", root + "\\dev"},
    };
    // A file where the second case needs a folder.
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    HANDLE file = CreateFileA((root + "\\file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        InstallPlan plan{};
        plan.context = context.get();
        copyText(plan.choices.installPath, sizeof plan.choices.installPath, c.typed.c_str());
        InstallResult result = Installer().validate(plan);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_STREQ(result.message, c.message);
        EXPECT_STREQ(result.logLine, c.message);
        EXPECT_EQ(std::string(plan.choices.installPath), c.pathAfter);
    }
    // The check made nothing that stayed.
    EXPECT_FALSE(fileExists(root + "\\new"));
    EXPECT_FALSE(fileExists(root + "\\old"));
    removeDirectoryTree(root);
    EXPECT_FALSE(fileExists(root));
}

// The run keeps the catalogue text, its inserts and the system's code apart; the reason the
// installer words of them is the text expanded, cut to the buffer, and the last failure
// recorded replaces an earlier one.
TEST(Installer, FailureReasonExpandsTheRecordedTextAndCuts) {
    InstallRun run("C:\\Mossel");
    char reason[kResultTextCapacity];
    failureReason(run.failure(), reason, sizeof reason);
    EXPECT_STREQ(reason, txtUnknownError.text());  // nothing recorded yet

    EXPECT_FALSE(run.fail(txtCannotCopy, "PhoneMossel.exe", nullptr, 5));
    EXPECT_EQ(run.failure().text, &txtCannotCopy);
    EXPECT_EQ(run.failure().systemError, 5u);
    failureReason(run.failure(), reason, sizeof reason);
    EXPECT_STREQ(reason, "Unable to copy PhoneMossel.exe");

    const std::string folder(300, 'x');  // longer than a path: cut to one
    run.fail(txtCopyNoSpace, "PhoneMossel.exe", folder.c_str());
    EXPECT_EQ(run.failure().systemError, 0u);
    failureReason(run.failure(), reason, sizeof reason);
    EXPECT_EQ(std::string(reason), "Unable to copy PhoneMossel.exe: not enough space on the "
                                   "drive of " + folder.substr(0, kPathCapacity - 1));
    char small[10];
    failureReason(run.failure(), small, sizeof small);
    EXPECT_STREQ(small, "Unable to");
}
