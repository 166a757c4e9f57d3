// A user whose profile folder is named outside the ANSI code page (a Cyrillic user name on
// a Western Windows): the temporary folder and the desktop lie in that profile, and setup
// is started from a downloads folder named the same way. Run with USER set to such a name,
// which Wine gives the profile folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/common/regsnap.h"
#include "tests/e2e/scenario.h"
#include "tests/e2e/ui.h"

namespace {

const DWORD kWait = 60000;
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel";
const wchar_t kDownloads[] = L"C:\\mossel-profile\\\u0417\u0430\u0433\u0440\u0443\u0437\u043a\u0438";
const char kLog[] = "C:\\mossel-profile\\setup.log";

std::wstring widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

bool wideExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names in a folder that match a pattern.
std::vector<std::wstring> filesMatching(const std::wstring& folder, const wchar_t* pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

// A folder and what it holds; a link to a folder elsewhere is removed, never followed.
void removeWideTree(const std::wstring& folder) {
    for (const std::wstring& name : filesMatching(folder, L"*")) {
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str());
        else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            removeWideTree(path);
        else
            DeleteFileW(path.c_str());
    }
    RemoveDirectoryW(folder.c_str());
}

// Runs a command line that must show no window; its exit code, or -1 when it did not end.
int runVerySilently(const std::wstring& commandLine) {
    SetupProcess process;
    if (!process.startWideCommandLine(commandLine)) return -1;
    for (DWORD waited = 0; waited < kWait && process.running(); waited += 20) {
        EXPECT_EQ(process.findAnyWindow(), nullptr);
        Sleep(20);
    }
    DWORD code = 0;
    return process.waitForExit(kWait, &code) ? static_cast<int>(code) : -1;
}

class ProfileOutsideTheCodePage : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t profile[MAX_PATH];
        DWORD n = GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
        ASSERT_TRUE(n != 0 && n < MAX_PATH);
        profile_ = profile;
        BOOL lossy = FALSE;
        char narrow[MAX_PATH];
        WideCharToMultiByte(CP_ACP, 0, profile, -1, narrow, sizeof narrow, nullptr, &lossy);
        if (!lossy) GTEST_SKIP() << "the profile folder's name fits the ANSI code page: set USER";

        // The prefix was made for another user: this user's temporary folder is pointed
        // into the profile, where Windows keeps it. setup.exe inherits it.
        temp_ = profile_ + L"\\Temp";
        CreateDirectoryW(temp_.c_str(), nullptr);
        ASSERT_TRUE(SetEnvironmentVariableW(L"TEMP", temp_.c_str()));
        ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", temp_.c_str()));
        // Wine makes only part of a new profile; Windows has the desktop from the start.
        CreateDirectoryW((profile_ + L"\\Desktop").c_str(), nullptr);
        desktopLink_ = profile_ + L"\\Desktop\\PhoneMossel.LNK";

        removeInstallation();
        DeleteFileW(desktopLink_.c_str());
        const std::string installer = installerUnderTest();
        ASSERT_FALSE(installer.empty());
        // The same file name, so that Wine reports the same Windows family to the copy.
        const std::string name = installer.substr(installer.rfind('\\') + 1);
        CreateDirectoryA("C:\\mossel-profile", nullptr);
        ASSERT_TRUE(CreateDirectoryW(kDownloads, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        setup_ = std::wstring(kDownloads) + L"\\" + widened(name);
        ASSERT_TRUE(CopyFileW(widened(installer).c_str(), setup_.c_str(), FALSE));
        clean_ = takeSnapshot();
    }
    void TearDown() override {
        removeInstallation();
        DeleteFileW(desktopLink_.c_str());
        removeWideTree(L"C:\\mossel-profile");
        // Wine made the profile for this run's user; only the test runs as that user.
        if (!profile_.empty()) removeWideTree(profile_);
    }

    std::wstring profile_, temp_, desktopLink_, setup_;
    RegistrySnapshot clean_;
};

TEST_F(ProfileOutsideTheCodePage, VerySilentInstallationAndRemovalUseTheProfile) {
    const std::wstring install = L"\"" + setup_ + L"\" /VERYSILENT /LOG=\"" + widened(kLog) + L"\"";
    ASSERT_EQ(runVerySilently(install), 0);
    EXPECT_TRUE(fileExists(defaultInstallDir() + "\\PhoneMossel.exe"));
    EXPECT_TRUE(wideExists(desktopLink_)) << "no shortcut on the user's desktop";
    const std::string log = fileContent(kLog);
    EXPECT_NE(log.find("Installation complete.\r\n"), std::string::npos) << log;

    // Again over itself: each file replaced is first copied aside beside the journal in the
    // Windows folder, and the copies go when the run ends.
    ASSERT_EQ(runVerySilently(install), 0);
    EXPECT_NE(fileContent(kLog).find("Installation complete.\r\n"), std::string::npos)
        << fileContent(kLog);
    EXPECT_EQ(journalFiles(), std::set<std::string>()) << "copies aside left behind";
    EXPECT_TRUE(wideExists(desktopLink_));

    const std::string command = stringValue(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
    ASSERT_FALSE(command.empty());
    const std::string::size_type exeEnd = command.find("\" ");
    ASSERT_NE(exeEnd, std::string::npos) << command;
    EXPECT_EQ(runVerySilently(widened(command.substr(0, exeEnd + 2) + "/VERYSILENT " +
                                      command.substr(exeEnd + 2))),
              0);
    EXPECT_FALSE(fileExists(defaultInstallDir()));
    EXPECT_FALSE(wideExists(desktopLink_)) << "the shortcut stayed on the user's desktop";
    EXPECT_TRUE(filesMatching(temp_, L"*").size() <= 2) << "the temporary folder is not empty";

    restartWindows();
    for (const RegistryChange& change : compareSnapshots(clean_, takeSnapshot()))
        ADD_FAILURE() << "left behind: " << change.entry << " [" << change.before << "] -> ["
                      << change.after << "]";
}

}  // namespace
