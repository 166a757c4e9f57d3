#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/system.h"
#include "support/system_rules.h"
#include "tests/common/windows_family.h"

namespace {

// Independent measurement in the stock GUI font.
int guiExtent(const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

const char kAlnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

TEST(System, VersionFamilyMatchesTheRun) {
    bool nine = startedAs9x();
    EXPECT_EQ(isWindows9x(), nine);
    EXPECT_EQ(isWindowsVersion5OrLater(), !nine);
}

TEST(System, AverageWidthIsTheRoundedMeanOfTheAlphabet) {
    int extent = guiExtent(kAlnum);
    ASSERT_GT(extent, 62);
    EXPECT_EQ(averageCharWidth(), (extent + 31) / 62);
    EXPECT_GE(averageCharWidth(), 3);
    EXPECT_LE(averageCharWidth(), 12);
}

TEST(System, TextWidthsInDialogUnits) {
    // The alphabet is 62 average characters wide, give or take the rounding of the average.
    unsigned alnum = textWidthInDialogUnits(kAlnum, false);
    EXPECT_GE(alnum, 62u * 4 - 12);
    EXPECT_LE(alnum, 62u * 4 + 12);
    int avg = averageCharWidth();
    EXPECT_EQ(alnum, (static_cast<unsigned>(guiExtent(kAlnum)) * 4 + avg / 2) / avg);
    EXPECT_EQ(textWidthInDialogUnits(kAlnum, true), alnum + 14);
    // Measured in the GUI font, not the system font: a wider text measures more.
    EXPECT_GT(textWidthInDialogUnits("WWWWWWWWWW", false), textWidthInDialogUnits("iiiiiiiiii", false));
    EXPECT_EQ(textWidthInDialogUnits("", false), 0u);
    EXPECT_EQ(textWidthInDialogUnits("", true), 50u);
    EXPECT_EQ(textWidthInDialogUnits("OK", true), 50u);
}

TEST(System, DialogUnitsToPixels) {
    EXPECT_EQ(dialogUnitsToPixels(4), averageCharWidth());
    EXPECT_EQ(dialogUnitsToPixels(0), 0);
    EXPECT_EQ(dialogUnitsToPixels(400), 100 * averageCharWidth());
}

// Free space against the system's own answer: system_drive_test.cpp, on drives of known size.

TEST(System, NetworkPathAnswersTheCapWithoutAsking) {
    // The server does not exist: asking the system would fail and answer 0.
    EXPECT_EQ(freeDiskSpace("\\\\no-such-server-mossel\\share"), 4294967295.0);
}

TEST(System, UnknownDriveAnswersZero) {
    EXPECT_EQ(freeDiskSpace("Q:\\setup"), 0.0);
}

// The tests run as an ordinary user: never taken for the system account.
TEST(System, AnOrdinaryUserIsNotTheSystemAccount) { EXPECT_FALSE(runningAsLocalSystem()); }
