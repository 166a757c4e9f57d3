// Versions as four numbers, and what a setup of one version means over another.
#include <gtest/gtest.h>

#include <string.h>

#include "model/version_number.h"

namespace {

VersionNumber v(unsigned a, unsigned b, unsigned c, unsigned d) { return {{a, b, c, d}}; }

TEST(VersionNumber, ReadsOneToFourNumbers) {
    const struct {
        const char* text;
        bool ok;
        VersionNumber expected;
    } cases[] = {
        {"1.0.0.0", true, v(1, 0, 0, 0)},
        {"2.10.300.65535", true, v(2, 10, 300, 65535)},
        {"2", true, v(2, 0, 0, 0)},
        {"3.1", true, v(3, 1, 0, 0)},
        {" 1.2.3.4 ", true, v(1, 2, 3, 4)},
        {"007.0.0.1", true, v(7, 0, 0, 1)},
        {"", false, {}},
        {"   ", false, {}},
        {"1.0.0.0.0", false, {}},       // five numbers
        {"1..0", false, {}},
        {"1.0.", false, {}},
        {".1", false, {}},
        {"1.0 beta", false, {}},
        {"v1.0", false, {}},
        {"65536.0.0.0", false, {}},     // each part is 16 bits, as in a version resource
        {"99999999999999999999", false, {}},
        {"-1.0", false, {}},
        {"1,0,0,0", false, {}},
    };
    for (const auto& c : cases) {
        VersionNumber read = v(7, 7, 7, 7);
        // The capacity includes the terminator, so the whole text is inside it.
        EXPECT_EQ(parseVersion(c.text, strlen(c.text) + 1, &read), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(compareVersions(read, c.expected), 0) << c.text;
        } else {
            EXPECT_EQ(compareVersions(read, v(7, 7, 7, 7)), 0) << "changed on failure: " << c.text;
        }
    }
}

// A capacity of 0 reads nothing and fails just like the empty string.
TEST(VersionNumber, StopsAtTheCapacityWithoutATerminator) {
    const char text[] = {'1', '.', '2', '.', '9'};  // no NUL: only "1.2" is inside the capacity
    VersionNumber read;
    ASSERT_TRUE(parseVersion(text, 3, &read));
    EXPECT_EQ(compareVersions(read, v(1, 2, 0, 0)), 0);
    EXPECT_FALSE(parseVersion(text, 4, &read));  // "1.2." ends in a dot
    EXPECT_FALSE(parseVersion(text, 0, &read));
}

TEST(VersionNumber, ComparesPartByPartAsNumbers) {
    const struct {
        VersionNumber a, b;
        int order;
    } cases[] = {
        {v(1, 0, 0, 0), v(1, 0, 0, 0), 0},
        {v(1, 0, 0, 0), v(2, 0, 0, 0), -1},
        {v(1, 10, 0, 0), v(1, 9, 0, 0), 1},     // numbers, not text: 10 > 9
        {v(1, 2, 3, 4), v(1, 2, 3, 5), -1},     // the last part counts too
        {v(2, 0, 0, 0), v(1, 65535, 65535, 65535), 1},
        {v(0, 0, 0, 1), v(0, 0, 0, 0), 1},
    };
    for (const auto& c : cases) {
        int order = compareVersions(c.a, c.b);
        // Only the sign of compareVersions is relied on, so it is reduced to -1, 0 or 1, and
        // swapping the arguments must flip it.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        int reverse = compareVersions(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.order);
    }
}

TEST(VersionNumber, KindOfInstallationOverAnEarlierOne) {
    const VersionNumber ours = v(2, 0, 0, 0);
    const struct {
        const char* installed;
        InstallKind kind;
    } cases[] = {
        {nullptr, InstallFresh},
        {"1.0.0.0", InstallUpgrade},
        {"1.99", InstallUpgrade},
        {"2.0.0.0", InstallRepair},
        {"2", InstallRepair},
        {"2.0.0.1", InstallDowngrade},
        {"9.0.0.0", InstallDowngrade},
        {"10.0", InstallDowngrade},
        {"", InstallUpgrade},          // unreadable: never blocks the version that repairs it
        {"two point oh", InstallUpgrade},
    };
    for (const auto& c : cases) {
        // A missing entry is passed as null with capacity 0; any other entry's capacity counts its
        // terminator.
        size_t capacity = c.installed ? strlen(c.installed) + 1 : 0;
        EXPECT_EQ(installKindOver(c.installed, capacity, ours), c.kind)
            << (c.installed ? c.installed : "(no entry)");
    }
}

}  // namespace
