// The install directory in its plain form, as the options page and the command line take it.
#include <gtest/gtest.h>

#include <string>

#include "model/context.h"
#include "model/install_path.h"
#include "support/paths.h"

TEST(PlainInstallPath, AbsolutePathsAreMadePlain) {
    const std::string longButPlainShort = "C:\\" + std::string(250, 'x') + "\\..\\y";
    const struct {
        std::string typed;
        const char* plain;
    } cases[] = {
        {"C:\\a\\new\\..\\old\\x", "C:\\a\\old\\x"},
        {"C:\\Program Files\\.\\DodazuVoze\\PhoneMossel\\", "C:\\Program Files\\DodazuVoze\\PhoneMossel"},
        {"D:/Tools//Phone", "D:\\Tools\\Phone"},
        {"C:", "C:"},  // a drive's root, as the page has always taken it
        {"C:\\", "C:"},
        {"D:\\x\\..", "D:"},
        {"\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b"},
        {longButPlainShort, "C:\\y"},  // the plain form's length is the one that counts
    };
    for (const auto& c : cases) {
        char plain[kPathCapacity];
        EXPECT_EQ(plainInstallPath(nullptr, c.typed.c_str(), plain, sizeof plain), InstallPathUsable) << c.typed;
        EXPECT_STREQ(plain, c.plain) << c.typed;
    }
}

TEST(PlainInstallPath, RelativeAndTooLongPathsAreRefused) {
    const unsigned limit = maximumInstallPathLength(nullptr);
    const std::string atTheLimit = "C:\\" + std::string(limit - 3, 'x');
    const struct {
        std::string typed;
        InstallPathVerdict verdict;
    } cases[] = {
        {"", InstallPathNotAccessible},
        {"relative\\dir", InstallPathNotAccessible},
        {"..\\x", InstallPathNotAccessible},
        {"\\no\\drive", InstallPathNotAccessible},
        {"C:name", InstallPathNotAccessible},
        {atTheLimit + "y", InstallPathTooLong},
        {atTheLimit + "y\\.\\", InstallPathTooLong},
        {"C:\\" + std::string(300, 'x'), InstallPathTooLong},
    };
    for (const auto& c : cases) {
        char plain[kPathCapacity] = "untouched";
        EXPECT_EQ(plainInstallPath(nullptr, c.typed.c_str(), plain, sizeof plain), c.verdict) << c.typed;
        EXPECT_STREQ(plain, "") << c.typed;  // never a cut or unchecked path
    }
    char plain[kPathCapacity];
    EXPECT_EQ(plainInstallPath(nullptr, (atTheLimit + "\\").c_str(), plain, sizeof plain), InstallPathUsable);
    EXPECT_EQ(std::string(plain), atTheLimit);
}
