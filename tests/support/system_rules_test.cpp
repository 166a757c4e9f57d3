/*
 * Checks the pure rules behind the system queries with plain numbers and byte arrays, without
 * asking the system. Covered are the rounding of the average character width, conversions between
 * text extent, dialog units and pixels, and the capping of free space. Also covered are how a
 * path's form decides the free-space question and root, which way the setup lock is named, and
 * recognising the local system SID from its raw bytes.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "support/system_rules.h"

// The extent is divided by 62 with halves rounding up. For example, 372 + 31 = 403 gives 403/62 =
// 6.5, which becomes 7.
TEST(SysMath, AverageWidthRoundsHalvesUp) {
    EXPECT_EQ(averageWidthFromExtent(0), 0);
    EXPECT_EQ(averageWidthFromExtent(62 * 6), 6);
    EXPECT_EQ(averageWidthFromExtent(62 * 6 + 30), 6);  // 6.48
    EXPECT_EQ(averageWidthFromExtent(62 * 6 + 31), 7);  // 6.5
}

// The cases fit (extent*4 + average/2) / average, with an average of 0 taken as 1. Buttons add 14
// and never go below 50. For example, 600*4 = 2400, plus 3, divided by 6 gives 400, and with 14
// added that is 414. For 9 as a button, (36 + 3) / 6 gives 6, plus 14 is 20, which is raised to
// 50.
TEST(SysMath, DialogUnitsOfTextsAndButtons) {
    struct Case {
        unsigned extent, average;
        bool button;
        unsigned expected;
    } cases[] = {
        {60, 6, false, 40},   // ten average characters
        {60, 6, true, 54},
        {0, 6, true, 50},     // empty button text
        {0, 6, false, 0},
        {5, 6, false, 3},     // 20/6 = 3.33
        {4, 6, false, 3},     // (16 + 3) / 6: the half is added before dividing
        {1, 7, false, 1},     // (4 + 3) / 7
        {600, 6, true, 414},  // wide buttons keep their width plus 14
        {9, 6, true, 50},
        {10, 0, false, 40},   // no measurement: an average width of 1, no division by zero
    };
    // The message names the failing case by its extent, its average and whether it is a button.
    for (const Case& c : cases)
        EXPECT_EQ(extentToDialogUnits(c.extent, c.average, c.button), c.expected)
            << c.extent << "/" << c.average << (c.button ? " button" : "");
}

// The cases fit (units * average + 2) / 4. For example, 50*6 = 300, plus 2, divided by 4 gives 75.
TEST(SysMath, DialogUnitsToPixels) {
    EXPECT_EQ(dialogUnitsToPixelsWith(4, 6), 6);
    EXPECT_EQ(dialogUnitsToPixelsWith(4, 7), 7);
    EXPECT_EQ(dialogUnitsToPixelsWith(0, 6), 0);
    EXPECT_EQ(dialogUnitsToPixelsWith(1, 6), 2);   // (6 + 2) / 4
    EXPECT_EQ(dialogUnitsToPixelsWith(1, 5), 1);   // (5 + 2) / 4
    EXPECT_EQ(dialogUnitsToPixelsWith(50, 6), 75);
}

// The product is taken in double, so clusters, sectors and bytes multiply beyond 32 bits without
// wrapping, and anything above 4294967295 is capped there. For example, 0x7FFFFFFF * 2 =
// 4294967294 stays just under the cap.
TEST(SysMath, FreeSpaceMultipliesWithoutOverflowAndCaps) {
    EXPECT_EQ(freeSpaceFromClusters(0, 8, 512), 0.0);
    EXPECT_EQ(freeSpaceFromClusters(1000, 8, 512), 4096000.0);
    // 2^20 * 2^12 = exactly 2^32: one more than the cap.
    EXPECT_EQ(freeSpaceFromClusters(1u << 20, 8, 512), 4294967295.0);
    EXPECT_EQ(freeSpaceFromClusters((1u << 20) - 1, 8, 512), 4294963200.0);
    // Products beyond 32 bits would wrap in integer arithmetic (2^32 * 4096 -> 0).
    EXPECT_EQ(freeSpaceFromClusters(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu), 4294967295.0);
    EXPECT_EQ(freeSpaceFromClusters(0x80000000u, 2, 1), 4294967295.0);
    EXPECT_EQ(freeSpaceFromClusters(0x7FFFFFFFu, 2, 1), 4294967294.0);
}

TEST(SysMath, FreeSpaceQuestionFollowsThePathsForm) {
    struct Case {
        const char* path;
        FreeSpaceQuestion question;
        const char* root;
    } cases[] = {
        {"C:\\x", AskRoot, "C:\\"},
        {"d:\\Program Files\\PhoneMossel", AskRoot, "d:\\"},
        {"C:x", AskRoot, "C:\\"},
        {"C:", AskCurrentDrive, ""},   // two characters: the current drive
        {"C", AskCurrentDrive, ""},
        {"", AskCurrentDrive, ""},
        {nullptr, AskCurrentDrive, ""},
        {"\\\\server\\share", NetworkPath, ""},
        {"\\\\x", NetworkPath, ""},
        {"\\\\", AskCurrentDrive, ""},  // not longer than two characters
        {"\\dir\\file", AskCurrentDrive, ""},
        {"relative\\dir", AskCurrentDrive, ""},
    };
    for (const Case& c : cases) {
        // The root is preset to 'x' so the check sees that the function always writes it, even
        // when the answer is empty.
        char root[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(freeSpaceQuestionFor(c.path, root), c.question) << (c.path ? c.path : "(null)");
        EXPECT_STREQ(root, c.root) << (c.path ? c.path : "(null)");
    }
}

TEST(SetupLockRoute, PrivateNamespaceWhereverTheSystemOffersIt) {
    // The fields are: 9x family, version 5 or later, whether the namespace calls are there, and
    // whether they failed. Only version 5 or later, outside 9x, with calls that succeed gets the
    // private namespace. If they fail, the global name is used. The 9x family and earlier NT get
    // the plain name.
    struct Case { bool nineX, version5, calls, failed; SetupLockRoute route; };
    const Case cases[] = {
        {false, true, true, false, LockPrivateNamespace},   // Vista on
        {false, true, true, true, LockGlobalName},          // the namespace refused after all
        {false, true, false, false, LockGlobalName},        // 2000, XP, and Wine 8
        {false, false, false, false, LockPlainName},        // NT 4
        {false, false, true, false, LockPlainName},
        {true, false, false, false, LockPlainName},         // the 9x family
        {true, true, true, false, LockPlainName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setupLockRoute(c.nineX, c.version5, c.calls, c.failed), c.route) << (&c - cases);
}

// The binary forms of a few well-known identifiers: only S-1-5-18 is the system account.
TEST(SysMath, LocalSystemSidIsRecognisedByItsBytes) {
    // A SID's bytes are a revision, a sub-authority count, a six-byte big-endian authority, then
    // each sub-authority as a little-endian 32-bit value. Bytes past those the count requires are
    // ignored. A buffer shorter than that is refused, and 18, 1, 0, 0 reads as 274, not 18.
    const struct {
        const char* what;
        unsigned char bytes[16];
        size_t size;
        bool system;
    } cases[] = {
        {"S-1-5-18", {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0}, 12, true},
        {"S-1-5-18 in a larger buffer", {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0, 7, 7}, 14, true},
        {"S-1-5-19, local service", {1, 1, 0, 0, 0, 0, 0, 5, 19, 0, 0, 0}, 12, false},
        {"S-1-5-32-544, administrators", {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0}, 16, false},
        {"S-1-1-0, everyone", {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 12, false},
        {"S-1-5-18 cut short", {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0}, 11, false},
        {"S-1-5-274, a sub-authority of 18 + 256", {1, 1, 0, 0, 0, 0, 0, 5, 18, 1, 0, 0}, 12, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isLocalSystemSid(c.bytes, c.size), c.system) << c.what;
    // A null buffer is refused even when the size given would be enough.
    EXPECT_FALSE(isLocalSystemSid(nullptr, 12));
}
