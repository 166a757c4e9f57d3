// The install directory in its plain form, as the options page and the command line take it.
#include <gtest/gtest.h>

#include <string>

#include "model/context.h"
#include "model/install_path.h"
#include "support/paths.h"

TEST(PlainInstallPath, AbsolutePathsAreMadePlain) {
    // The typed text is over 250 characters, but its .. removes the long folder and leaves C:\y,
    // so the length check applies to the plain result.
    const std::string longButPlainShort = "C:\\" + std::string(250, 'x') + "\\..\\y";
    const struct {
        std::string typed;
        const char* plain;
    } cases[] = {
        {"C:\\a\\new\\..\\old\\x", "C:\\a\\old\\x"},
        {"C:\\Program Files\\.\\DodazuVoze\\PhoneMossel\\", "C:\\Program Files\\DodazuVoze\\PhoneMossel"},
        {"D:/Tools//Phone", "D:\\Tools\\Phone"},
        {"\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b"},
        // Device forms name the plain path, which alone is installed into and registered.
        {"\\\\?\\C:\\x", "C:\\x"},
        {"\\\\.\\C:\\Tools\\PM2", "C:\\Tools\\PM2"},
        {"//?/C:/Tools/./PM2/", "C:\\Tools\\PM2"},
        {"\\\\?\\UNC\\server\\share\\x", "\\\\server\\share\\x"},
        {longButPlainShort, "C:\\y"},  // the plain form's length is the one that counts
    };
    for (const auto& c : cases) {
        char plain[kPathCapacity];
        // Every row is expected to be usable, so the plain buffer always holds the rewritten path
        // checked on the next line.
        EXPECT_EQ(plainInstallPath(nullptr, c.typed.c_str(), plain, sizeof plain), InstallPathUsable) << c.typed;
        EXPECT_STREQ(plain, c.plain) << c.typed;
    }
}

TEST(PlainInstallPath, RelativeRootDeviceAndTooLongPathsAreRefused) {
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
        // A drive's or a share's root, however written.
        {"C:", InstallPathDriveRoot},
        {"C:\\", InstallPathDriveRoot},
        {"D:\\x\\..", InstallPathDriveRoot},
        {"c:/", InstallPathDriveRoot},
        {"\\\\?\\C:\\", InstallPathDriveRoot},
        {"\\\\.\\C:", InstallPathDriveRoot},
        {"\\\\server\\share", InstallPathDriveRoot},
        {"\\\\server\\share\\x\\..\\", InstallPathDriveRoot},
        {"\\\\?\\UNC\\server\\share", InstallPathDriveRoot},
        // Device paths that name no folder.
        {"\\\\.\\PhysicalDrive0", InstallPathNotAccessible},
        {"\\\\?\\Volume{12345678-1234-1234-1234-123456789abc}\\x", InstallPathNotAccessible},
        {"\\\\.\\pipe\\x", InstallPathNotAccessible},
        {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\x", InstallPathNotAccessible},
        {atTheLimit + "y", InstallPathTooLong},
        {atTheLimit + "y\\.\\", InstallPathTooLong},
        {"C:\\" + std::string(300, 'x'), InstallPathTooLong},
    };
    for (const auto& c : cases) {
        // The buffer starts non-empty so that the check below shows every refusal clears it.
        char plain[kPathCapacity] = "untouched";
        EXPECT_EQ(plainInstallPath(nullptr, c.typed.c_str(), plain, sizeof plain), c.verdict) << c.typed;
        EXPECT_STREQ(plain, "") << c.typed;  // never a cut or unchecked path
    }
    char plain[kPathCapacity];
    // A trailing separator is dropped before the length check, so a path at exactly the limit
    // followed by a backslash is usable.
    EXPECT_EQ(plainInstallPath(nullptr, (atTheLimit + "\\").c_str(), plain, sizeof plain), InstallPathUsable);
    EXPECT_EQ(std::string(plain), atTheLimit);
}
