#include <gtest/gtest.h>

#include <string>

#include "app/uninstaller.h"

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
        char dir[260] = "untouched";
        EXPECT_EQ(installDirFromCommandLine(c.tail, dir, sizeof dir), c.ok) << c.tail;
        if (c.ok) {
            EXPECT_STREQ(dir, c.dir);
        }
    }
    std::string tooLong(300, 'x');
    char small[260];
    EXPECT_FALSE(installDirFromCommandLine(tooLong.c_str(), small, sizeof small));
}
