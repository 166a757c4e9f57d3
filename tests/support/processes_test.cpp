// The running instances of a program found by the path of its file, asked to close and
// waited for; files held open by another process; the name of the one-setup mutex. Real
// processes and files under Wine, in both families.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/processes.h"
#include "support/setup_lock.h"
#include "tests/common/files.h"
#include "tests/common/folders.h"
#include "tests/common/windows_family.h"

namespace {

const DWORD kWait = 30000;

// The stand-in program copied into a scratch folder and started there.
class RunningCopy {
public:
    RunningCopy(const std::string& dir) : path_(dir + "\\PhoneMossel.exe") {
        if (!CopyFileA(MOSSEL_PROGRAM_EXE, path_.c_str(), FALSE)) return;
        std::string line = "\"" + path_ + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessA(path_.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info_))
            return;
        WaitForInputIdle(info_.hProcess, kWait);
        // Its window is there once the program waits for input; poll for it all the same.
        for (DWORD waited = 0; waited < kWait && !window(); waited += 20) Sleep(20);
    }
    ~RunningCopy() {
        if (info_.hProcess) {
            if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(info_.hProcess, 1);
                WaitForSingleObject(info_.hProcess, kWait);
            }
            CloseHandle(info_.hProcess);
            CloseHandle(info_.hThread);
        }
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    bool running() const {
        return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
    }
    HWND window() const { return FindWindowA("PhoneMosselWindow", nullptr); }
    const std::string& path() const { return path_; }
    DWORD exitCode() const {
        DWORD code = 0;
        GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    std::string path_;
    PROCESS_INFORMATION info_ = {};
};

TEST(Processes, FileNameIsWhatFollowsTheLastSeparator) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\Apps\\Mossel\\PhoneMossel.exe", "PhoneMossel.exe"},
        {"PhoneMossel.exe", "PhoneMossel.exe"},
        {"C:PhoneMossel.exe", "PhoneMossel.exe"},
        {"C:\\Apps\\", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(fileNamePart(c.path), c.name) << c.path;
}

TEST(Processes, FoundByTheWholePathNotByTheName) {
    const std::string here = scratchDirectory("processes-here");
    const std::string elsewhere = scratchDirectory("processes-elsewhere");
    RunningCopy program(here);
    ASSERT_TRUE(program.running());
    ASSERT_TRUE(program.window());

    ProgramInstances found;
    EXPECT_EQ(found.find(program.path().c_str()), 1u);
    EXPECT_EQ(lstrcmpiA(found.path(), program.path().c_str()), 0) << found.path();
    // The same file under another spelling of its path.
    std::string upper = program.path();
    CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
    EXPECT_EQ(found.find(upper.c_str()), 1u);
    char shortPath[MAX_PATH];
    DWORD n = GetShortPathNameA(program.path().c_str(), shortPath, sizeof shortPath);
    ASSERT_TRUE(n > 0 && n < sizeof shortPath);
    EXPECT_EQ(found.find(shortPath), 1u) << shortPath;
    // A file of the same name elsewhere is another program, there or not.
    ASSERT_TRUE(CopyFileA(MOSSEL_PROGRAM_EXE, (elsewhere + "\\PhoneMossel.exe").c_str(), FALSE));
    EXPECT_EQ(found.find((elsewhere + "\\PhoneMossel.exe").c_str()), 0u);
    EXPECT_STREQ(found.path(), "");
    EXPECT_EQ(found.find("C:\\nowhere\\PhoneMossel.exe"), 0u);
    EXPECT_TRUE(program.running());
    removeDirectoryTree(elsewhere);
}

TEST(Processes, AskedToCloseItEndsByItselfAndIsWaitedFor) {
    const std::string here = scratchDirectory("processes-close");
    RunningCopy program(here);
    ASSERT_TRUE(program.running());
    ProgramInstances found;
    ASSERT_EQ(found.find(program.path().c_str()), 1u);
    found.askToClose();
    EXPECT_TRUE(found.waitForEnd(kWait));
    EXPECT_FALSE(program.running());
    EXPECT_EQ(program.exitCode(), 0u);  // its own ending, not a forced one
    EXPECT_EQ(found.find(program.path().c_str()), 0u);
}

TEST(Processes, WaitingForAProgramThatStaysEndsAtTheTimeOut) {
    const std::string here = scratchDirectory("processes-stay");
    RunningCopy program(here);
    ProgramInstances found;
    ASSERT_EQ(found.find(program.path().c_str()), 1u);
    // Not asked to close: it stays, and the wait says so once its time is up.
    EXPECT_FALSE(found.waitForEnd(300));
    EXPECT_TRUE(program.running());
}

TEST(Processes, FileHeldOpenByAnotherProcessIsTold) {
    const std::string dir = scratchDirectory("processes-held");
    const std::string file = dir + "\\held.dat";
    ASSERT_TRUE(writeFile(file, "content"));
    EXPECT_FALSE(fileHeldByAnother(file.c_str()));
    EXPECT_FALSE(fileHeldByAnother((dir + "\\missing.dat").c_str()));
    {
        RunningCopy program(dir);  // a running program's own file cannot be written
        ASSERT_TRUE(program.running());
        EXPECT_TRUE(fileHeldByAnother(program.path().c_str()));
    }
    // Held without sharing (this process counts as another for the check).
    {
        HeldFile held(file);
        ASSERT_TRUE(held.held());
        EXPECT_TRUE(fileHeldByAnother(file.c_str()));
    }
    // Held by one who lets others write: the check passes.
    {
        HeldFile held(file, FILE_SHARE_WRITE);
        ASSERT_TRUE(held.held());
        EXPECT_FALSE(fileHeldByAnother(file.c_str()));
    }
    EXPECT_EQ(fileContent(file), "content");  // the check writes nothing
    removeDirectoryTree(dir);
}

TEST(SetupLock, GlobalWhereTheSystemHasAGlobalNamespace) {
    char name[64];
    ASSERT_TRUE(setupLockName(true, name, sizeof name));
    EXPECT_STREQ(name, "Global\\DodazuVozeMosselSetup");
    ASSERT_TRUE(setupLockName(false, name, sizeof name));
    EXPECT_STREQ(name, "DodazuVozeMosselSetup");
    EXPECT_FALSE(setupLockName(true, name, 10));
}

TEST(SetupLock, HeldUntilItGoes) {
    // Whether the run's family names it globally decides where another process finds it.
    const char* name = runningAs9x() ? "DodazuVozeMosselSetup" : "Global\\DodazuVozeMosselSetup";
    {
        SetupLock lock;
        ASSERT_TRUE(lock.acquire());
        HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name);
        ASSERT_NE(mutex, nullptr) << name;
        CloseHandle(mutex);
    }
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name);
    EXPECT_EQ(mutex, nullptr) << "still there after the lock went";
    if (mutex) CloseHandle(mutex);
}

}  // namespace
