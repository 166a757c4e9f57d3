// Preset answers from a file: each value checked as the wizard's field for it, the whole
// file refused (the line named, the choices as they were) when one is refused.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "model/preset.h"
#include "support/bytes.h"
#include "tests/common/files.h"
#include "tests/common/folders.h"

namespace {

// The baseline choices for every load. On refusal a load must leave them byte for byte as they
// were, which sameChoices checks on the raw struct.
SetupChoices startingChoices() {
    SetupChoices choices{};
    copyText(choices.fullName, sizeof choices.fullName, "Default Name");
    copyText(choices.installPath, sizeof choices.installPath, "C:\\Program Files\\DodazuVoze\\PhoneMossel");
    choices.desktopIcon = true;
    choices.mailingLists = 0;
    choices.proxy = {0, "", -1};
    return choices;
}

// Compares the whole struct as bytes, so any byte a load writes, even past a string's terminator,
// counts as a change.
bool sameChoices(const SetupChoices& a, const SetupChoices& b) {
    return compareBytes(&a, &b, sizeof a) == 0;
}

}  // namespace

// Every key is given a valid value, including a 511-character zip, the largest accepted; 512 is
// refused below. Each value must reach its field unchanged, and mailingLists receives the weekly
// and announce bits.
TEST(PresetAnswers, EveryValueIsTakenExactly) {
    const std::string dir = scratchDirectory("preset");
    const std::string file = dir + "\\answers.ini";
    ASSERT_TRUE(writeFile(file,
                          "[Setup]\r\n"
                          "Name=Ivan Petrov\r\n"
                          "Company=\"  Owner Corp  \"\r\n"
                          "Email=ivan@example.com\r\n"
                          "Zip=" + std::string(511, '9') + "\r\n"
                          "Country=Germany\r\n"
                          "Dir=D:\\Tools\\PM\r\n"
                          "DesktopIcon=0\r\n"
                          "MailingLists=weekly,announce\r\n"
                          "ProxyType=SOCKS\r\n"
                          "ProxyServer=socks.example\r\n"
                          "ProxyPort=1080\r\n"));
    SetupChoices choices = startingChoices();
    char message[1024] = "";
    ASSERT_TRUE(loadPresetAnswers(nullptr, file.c_str(), nullptr, choices, message, sizeof message)) << message;
    EXPECT_STREQ(choices.fullName, "Ivan Petrov");
    EXPECT_STREQ(choices.company, "  Owner Corp  ");
    EXPECT_STREQ(choices.email, "ivan@example.com");
    EXPECT_EQ(std::string(choices.zip), std::string(511, '9'));
    EXPECT_STREQ(choices.country, "Germany");
    EXPECT_STREQ(choices.installPath, "D:\\Tools\\PM");
    EXPECT_FALSE(choices.desktopIcon);
    EXPECT_EQ(choices.mailingLists, 8u | 32u);
    EXPECT_EQ(choices.proxy.type, 2);
    EXPECT_STREQ(choices.proxy.server, "socks.example");
    EXPECT_EQ(choices.proxy.port, 1080);

    // Written back, the same file is read to the same choices.
    const std::string saved = dir + "\\saved.ini";
    // The saved file is loaded into fresh baseline choices and must give the same bytes, so saving
    // loses nothing that loading keeps.
    ASSERT_TRUE(savePresetAnswers(choices, saved.c_str()));
    SetupChoices again = startingChoices();
    ASSERT_TRUE(loadPresetAnswers(nullptr, saved.c_str(), nullptr, again, message, sizeof message)) << message;
    EXPECT_TRUE(sameChoices(again, choices));
    // The same file in UTF-8: what the code page holds is taken exactly.
    ASSERT_TRUE(writeFile(file, "\xEF\xBB\xBF[Setup]\r\nName=\xC3\x96laf M\xC3\xBCller\r\n"
                                "Dir=C:\\\xC3\x96l\r\nEmail=\xC3\xA9@example.com\r\n"));
    SetupChoices utf8 = startingChoices();
    ASSERT_TRUE(loadPresetAnswers(nullptr, file.c_str(), nullptr, utf8, message, sizeof message)) << message;
    // The expected texts are the same characters as single code-page bytes, showing the UTF-8
    // input was converted rather than copied.
    EXPECT_STREQ(utf8.fullName, "\xD6laf M\xFC" "ller");
    EXPECT_STREQ(utf8.installPath, "C:\\\xD6l");
    EXPECT_STREQ(utf8.email, "\xE9@example.com");
    removeDirectoryTree(dir);
}

// Every refused file gives the prefix, the line number, a colon, the field's message, and then "
// Nothing was changed.". The choices stay byte-identical to the baseline. The limits match the
// shared checks: 1023 for the name, 511 for the zip, 243 for the path, and 1 to 65535 for the
// port.
TEST(PresetAnswers, ARefusedValueRefusesTheFileAndNamesItsLine) {
    const std::string dir = scratchDirectory("preset");
    const std::string file = dir + "\\answers.ini";
    // The prefix repeats the file path as it was passed in, so the expected message is built from
    // the same string.
    const std::string prefix = "The preset answers file " + file + " is not valid at line ";
    const struct {
        std::string content;
        std::string message;  // after the prefix
    } cases[] = {
        {"[Setup]\nName=ok\nEmail=a@b.c\tBcc: x@y.z\n",
         "3: The entry for \"Email address\" contains a line break, a tab or another control "
         "character. Please type it on one line."},
        {"[Setup]\nName=" + std::string(1024, 'n') + "\n",
         "2: The entry for \"Full name\" is too long. Please shorten it to at most 1023 characters."},
        {"[Setup]\nZip=" + std::string(512, 'z') + "\n",
         "2: The entry for \"Zip code\" is too long. Please shorten it to at most 511 characters."},
        {"[Setup]\nDir=C:\\\n",
         "2: The installation path cannot be the root folder of a drive. Please choose a folder on "
         "the drive, such as the one proposed."},
        {"[Setup]\nDir=relative\\x\n",
         "2: The given installation path cannot be accessed.  Please ensure that the path is "
         "valid and that you have write permission to the specified directory."},
        {"[Setup]\nDir=C:\\" + std::string(300, 'x') + "\n",
         "2: The installation path is too long. Please choose a path of at most 243 characters."},
        {"[Setup]\nProxyType=CERN\nProxyServer=gate\nProxyPort=65536\n",
         "4: The HTTP proxy port must be a number from 1 to 65535."},
        {"[Setup]\nProxyType=CERN\nProxyServer=gate\nProxyPort=12abc\n",
         "4: The HTTP proxy port must be a number from 1 to 65535."},
        {"[Setup]\nProxyType=CERN\nProxyServer=gate\n",
         "3: The HTTP proxy settings are incomplete. If you choose any selection other than "
         "\"None\" then you must provide both a host and a port."},
        {"[Setup]\nProxyType=Gopher\n", "2: The value of ProxyType is not valid."},
        {"[Setup]\nDesktopIcon=yes\n", "2: The value of DesktopIcon is not valid."},
        {"[Setup]\nMailingLists=daily\n", "2: The value of MailingLists is not valid."},
        {"[Setup]\nName=x\nInstallDir=C:\\x\n",
         "3: The setting is not one of the [Setup] section."},
        {"; answers\n[Setup]\nName x\n", "3: The line is no section, comment or setting."},
        // A UTF-8 file (with its byte order mark): text the code page (1252) cannot hold is
        // refused naming its characters, never taken as "?" or a look-alike.
        {"\xEF\xBB\xBF[Setup]\nName=\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xC3\x96laf\n",
         "2: The entry for \"Full name\" contains characters that this Windows cannot keep here "
         "(U+0418 U+0432 U+0430 U+043D). Please type it without them."},
        {"\xEF\xBB\xBF[Setup]\nName=ok\nCompany=\xC5\x81ukasz W\xC4\x85\xC5\xBC\n",
         "3: The entry for \"Company name\" contains characters that this Windows cannot keep here "
         "(U+0141 U+0105 U+017C). Please type it without them."},
        {"\xEF\xBB\xBF[Setup]\nDir=C:\\\xC5\x81\xC3\xB3" "d\xC5\xBA\n",
         "2: The installation path contains characters that this Windows cannot keep in a path "
         "here (U+0141 U+017A). Please choose a path without them."},
        {"\xEF\xBB\xBF[Setup]\nProxyType=CERN\nProxyServer=\xD0\xBF.example\nProxyPort=80\n",
         "3: The entry for \"HTTP proxy address\" contains characters that this Windows cannot "
         "keep here (U+043F). Please type it without them."},
    };
    for (const auto& c : cases) {
        // The trace shows only the first 60 characters of each file, enough to tell which case
        // failed.
        SCOPED_TRACE(c.content.substr(0, 60));
        ASSERT_TRUE(writeFile(file, c.content));
        SetupChoices choices = startingChoices();
        char message[1024] = "";
        EXPECT_FALSE(loadPresetAnswers(nullptr, file.c_str(), nullptr, choices, message, sizeof message));
        // The message must match exactly, so changing the wording of any field message means
        // changing these rows too.
        EXPECT_EQ(std::string(message), prefix + c.message + " Nothing was changed.");
        EXPECT_TRUE(sameChoices(choices, startingChoices()));
    }
    // A file that is not there, or a folder: it cannot be read.
    for (const std::string& path : {dir + "\\missing.ini", dir}) {
        SetupChoices choices = startingChoices();
        char message[1024] = "";
        EXPECT_FALSE(loadPresetAnswers(nullptr, path.c_str(), nullptr, choices, message, sizeof message));
        EXPECT_EQ(std::string(message),
                  "The preset answers file " + path + " cannot be read. Nothing was changed.");
        EXPECT_TRUE(sameChoices(choices, startingChoices()));
    }
    removeDirectoryTree(dir);
}
