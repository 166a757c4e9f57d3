// Runs with drives of known free space in the prefix (with-test-drives.sh): P: points at
// /proc, a file system that reports no free space, while C: has some; R: and S: are empty
// tmpfs mounts of 1000 KiB and 8 GiB, so nothing here depends on the build machine's disk.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdlib.h>

#include "support/system.h"
#include "tests/common/process_state.h"
#include "tests/common/windows_family.h"

namespace {

const double kCap = 4294967295.0;

double rawFreeSpace(const char* root) {
    DWORD spc = 0, bps = 0, freeClusters = 0, total = 0;
    if (!GetDiskFreeSpaceA(root, &spc, &bps, &freeClusters, &total)) return -1.0;
    return static_cast<double>(freeClusters) * spc * bps;
}

}  // namespace

class CurrentDriveP : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SetCurrentDirectoryA("P:\\")) << "drive P: is not set up";
    }
    SavedCurrentDirectory savedDirectory_;
};

TEST_F(CurrentDriveP, TwoCharacterPathAsksForTheCurrentDrive) {
    ASSERT_GT(freeDiskSpace("C:\\"), 0.0);
    EXPECT_EQ(freeDiskSpace("P:\\"), 0.0);
    EXPECT_EQ(freeDiskSpace("C:"), 0.0);  // the current drive P:, not C:
    EXPECT_GT(freeDiskSpace("C:\\x"), 0.0);
    EXPECT_EQ(freeDiskSpace("setup"), 0.0);
    EXPECT_EQ(freeDiskSpace(""), 0.0);
}

TEST_F(CurrentDriveP, LongerPathAsksForItsOwnDrive) {
    SetCurrentDirectoryA("C:\\");
    EXPECT_GT(freeDiskSpace("C:"), 0.0);
    EXPECT_EQ(freeDiskSpace("P:\\sys"), 0.0);
    EXPECT_EQ(freeDiskSpace("P:x"), 0.0);
}

// Needs R: and S:, which only a run that may mount provides (its own ctest entry).
class SizedDrives : public ::testing::Test {
protected:
    void SetUp() override {
        if (!getenv("MOSSEL_SIZED_DRIVES")) GTEST_SKIP() << "no drives of known size mapped";
    }
};

// R: has 1000 KiB free, S: 8 GiB, more than the answer's cap; a path below a drive's root
// answers for that drive.
TEST_F(SizedDrives, FreeSpaceIsTheDrivesUpToTheCap) {
    struct Case {
        const char* path;
        const char* root;
        double expected;
    };
    const Case cases[] = {
        {"R:\\", "R:\\", 1000.0 * 1024},
        {"R:\\no such folder\\deeper", "R:\\", 1000.0 * 1024},
        {"S:\\", "S:\\", kCap},
        {"S:\\no such folder\\deeper", "S:\\", kCap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (runningAs9x() && c.expected == kCap) {
            // The 9x family's answer stops at 2 GiB, below the cap.
            EXPECT_EQ(freeDiskSpace(c.path), rawFreeSpace(c.root));
            EXPECT_GE(freeDiskSpace(c.path), 2147450880.0);
        } else {
            EXPECT_EQ(freeDiskSpace(c.path), c.expected);
        }
    }
}
