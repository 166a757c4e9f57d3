#include <gtest/gtest.h>

#include <string>

#include "app/driver.h"

TEST(Driver, CompanionBitmapReplacesTheExeEndingInAnyCase) {
    const struct {
        const char* module;
        bool found;
        const char* picture;
    } cases[] = {
        {"C:\\Downloads\\setup.exe", true, "C:\\Downloads\\setup.bmp"},
        {"C:\\DOWNLOADS\\SETUP.EXE", true, "C:\\DOWNLOADS\\SETUP.bmp"},
        {"a.exe", true, "a.bmp"},
        {".exe", false, ""},             // four characters or fewer
        {"C:\\setup.com", false, ""},
        {"C:\\setup.exe.txt", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        char picture[260] = "";
        EXPECT_EQ(companionBitmapPath(c.module, picture, sizeof picture), c.found) << c.module;
        if (c.found) {
            EXPECT_STREQ(picture, c.picture);
        }
    }
    // Eight bytes cannot hold the 17 characters of "C:\long\setup.bmp" plus its terminator, so the
    // call must report false.
    char small[8];
    EXPECT_FALSE(companionBitmapPath("C:\\long\\setup.exe", small, sizeof small));
}

TEST(Driver, MenuEntryLosesItsFirstAmpersandAndTheDots) {
    char entry[64];
    menuEntryText("For &Phone Numbers...", entry, sizeof entry);
    EXPECT_STREQ(entry, "For Phone Numbers");
    menuEntryText("&Phone Numbers...", entry, sizeof entry);
    EXPECT_STREQ(entry, "Phone Numbers");
    menuEntryText("A&&B...", entry, sizeof entry);  // only the first "&" goes
    EXPECT_STREQ(entry, "A&B");
    menuEntryText("..", entry, sizeof entry);  // shorter than the dots: nothing left
    EXPECT_STREQ(entry, "");
    // Six bytes keep five characters, "For &". The ampersand goes, leaving "For ". The last three
    // characters are then dropped where the dots would stand, leaving "F".
    char small[6];
    menuEntryText("For &Phone Numbers...", small, sizeof small);  // cut to the buffer first
    EXPECT_STREQ(small, "F");
}
