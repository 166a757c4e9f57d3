/*
 * Checks the uninstaller's command-line handling and folder comparison. commandLineTail strips the
 * program name from a command line, installDirFromCommandLine turns the remaining tail into a
 * directory, and sameFolder and plainFolder decide whether names denote one absolute folder. The
 * folder test builds real directories in a scratch folder so that short names, case and ".."
 * resolve on disk. It also makes the compared folder the current directory to show that relative
 * forms are refused. The old current directory is put back before the scratch tree is removed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <ctype.h>
#include <string>

#include "app/uninstaller.h"
#include "support/paths.h"
#include "tests/common/files.h"
#include "tests/common/folders.h"

// A quoted program name ends at its closing quote even with blanks inside, and the run of blanks
// after it is skipped. With no argument, or with a quote that never closes, the tail is empty.
TEST(Uninstaller, CommandLineTailFollowsTheProgramName) {
    EXPECT_STREQ(commandLineTail("C:\\windows\\PhoneMosselUninstall.exe C:\\Program Files\\X"),
                 "C:\\Program Files\\X");
    EXPECT_STREQ(commandLineTail("\"C:\\my dir\\u.exe\"   D:\\Tools"), "D:\\Tools");
    EXPECT_STREQ(commandLineTail("u.exe"), "");
    EXPECT_STREQ(commandLineTail("\"unterminated"), "");
}

TEST(Uninstaller, InstallDirIsTheWholeTailWithBlanksInside) {
    const struct {
        const char* tail;
        bool ok;
        const char* dir;
    } cases[] = {
        {"C:\\Program Files\\DodazuVoze\\PhoneMossel", true, "C:\\Program Files\\DodazuVoze\\PhoneMossel"},
        {"  D:\\Tools\\PhoneMossel  ", true, "D:\\Tools\\PhoneMossel"},
        {"\"D:\\My Tools\"", true, "D:\\My Tools"},
        {"", false, ""},
        {"   ", false, ""},
        {"\"\"", false, ""},
    };
    for (const auto& c : cases) {
        // The output starts as "untouched" and is checked only when the case succeeds; for failing
        // cases only the return value counts.
        char dir[260] = "untouched";
        EXPECT_EQ(installDirFromCommandLine(c.tail, dir, sizeof dir), c.ok) << c.tail;
        if (c.ok) {
            EXPECT_STREQ(dir, c.dir);
        }
    }
    // A 300-character tail cannot fit the 260-byte buffer, so the call must return false.
    std::string tooLong(300, 'x');
    char small[260];
    EXPECT_FALSE(installDirFromCommandLine(tooLong.c_str(), small, sizeof small));
}

// The uninstaller compares the folder it is given with the registered InstallLocation: every
// name of the one folder matches, no other folder does.
TEST(Uninstaller, SameFolderUnderEveryNameOfIt) {
    const std::string root = scratchDirectory("uninstall folders");
    const std::string dir = root + "\\Phone Mossel Folder";
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    // The sibling "other" and the near-miss name with " 2" appended exist on disk, so the ".."
    // case and the prefix cases resolve against real folders.
    ASSERT_TRUE(CreateDirectoryA((root + "\\other").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((dir + " 2").c_str(), nullptr));
    char shortName[MAX_PATH] = "";
    // Asserting n > 0 and n < the buffer size rejects both failure (0) and a result that did not
    // fit, for which the call returns the size it needs.
    DWORD n = GetShortPathNameA(dir.c_str(), shortName, sizeof shortName);
    ASSERT_TRUE(n > 0 && n < sizeof shortName);
    std::string lower = dir;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));

    const struct {
        std::string name;
        bool same;
    } cases[] = {
        {dir, true},
        {lower, true},
        {dir + "\\", true},
        {dir + "\\\\", true},
        {root + "\\other\\..\\Phone Mossel Folder", true},
        {root + "\\.\\Phone Mossel Folder\\.", true},
        {shortName, true},
        {root, false},
        {dir + " 2", false},
        {root + "\\Phone Mossel", false},
        {root + "\\other", false},
        {dir + "\\..", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Each pair is checked both ways round, so the comparison must be symmetric; dir + "\\.."
        // names the root, which is a different folder.
        EXPECT_EQ(sameFolder(c.name.c_str(), dir.c_str()), c.same) << c.name;
        EXPECT_EQ(sameFolder(dir.c_str(), c.name.c_str()), c.same) << c.name;
    }
    // A relative or drive-relative name is never taken from the current folder, not even
    // when the current folder is the one compared with.
    char current[MAX_PATH];
    ASSERT_TRUE(GetCurrentDirectoryA(sizeof current, current));
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    // drive is the first two characters, such as "C:". The list holds ".", a ".." form, "C:",
    // "C:." and dir.substr(2), which is rooted but has no drive. All of them would resolve against
    // the current directory, which is now dir itself.
    const std::string drive = dir.substr(0, 2);
    for (const std::string& relative :
         {std::string("."), std::string("..\\Phone Mossel Folder"), drive,
          drive + "." , dir.substr(2)}) {
        EXPECT_FALSE(sameFolder(relative.c_str(), dir.c_str())) << relative;
        EXPECT_FALSE(sameFolder(dir.c_str(), relative.c_str())) << relative;
        // Even a relative name compared with itself does not count as the same folder.
        EXPECT_FALSE(sameFolder(relative.c_str(), relative.c_str())) << relative;
    }
    // The current directory is put back first, because the scratch tree cannot be removed while
    // one of its folders is the current directory.
    SetCurrentDirectoryA(current);
    removeDirectoryTree(root);
}

TEST(Uninstaller, PlainFolderIsAbsoluteWithoutClosingSeparator) {
    char plain[MAX_PATH];
    const struct {
        const char* name;
        const char* plain;
    } cases[] = {
        {"C:\\a\\new\\..\\old\\x", "C:\\a\\old\\x"},
        {"C:\\a\\.\\b\\", "C:\\a\\b"},
        {"C:\\a\\b\\\\", "C:\\a\\b"},
        {"C:\\", "C:"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(plainFolder(c.name, plain, sizeof plain)) << c.name;
        EXPECT_STREQ(plain, c.plain) << c.name;
    }
    for (const char* relative : {"", "C:", "C:x", "x", "\\x", "."})
        EXPECT_FALSE(plainFolder(relative, plain, sizeof plain)) << relative;
    // A form that does not fit the buffer is refused, never cut.
    char small[8];
    // The plain form "C:\a\b\c\d" needs 11 bytes with its terminator, more than the 8 available.
    EXPECT_FALSE(plainFolder("C:\\a\\b\\c\\d", small, sizeof small));
}
