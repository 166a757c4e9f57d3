// Runs with drive P: of the prefix pointing at /proc, a file system that reports no free
// space (with-proc-drive.sh), while C: has plenty.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/system.h"

class CurrentDriveP : public ::testing::Test {
protected:
    void SetUp() override {
        GetCurrentDirectoryA(sizeof saved_, saved_);
        ASSERT_TRUE(SetCurrentDirectoryA("P:\\")) << "drive P: is not set up";
    }
    void TearDown() override { SetCurrentDirectoryA(saved_); }
    char saved_[MAX_PATH];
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
