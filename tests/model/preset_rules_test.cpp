// The preset-answers file: its reading, its values and its writing.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "model/choices.h"
#include "model/preset_rules.h"

namespace {

// A PresetValue is a pointer and a length into the parsed bytes, not a terminated string, so it is
// copied by length. The values array is indexed by PresetKey.
std::string valueOf(const PresetAnswers& answers, PresetKey key) {
    const PresetValue& v = answers.values[key];
    return std::string(v.text, v.length);
}

}  // namespace

// Shows the parser's rules. A UTF-8 byte order mark and ; comments are skipped, and keys outside
// [Setup] are ignored. The section name and keys match in any case, with blanks inside the
// brackets and around keys and values trimmed. Quotes are removed and keep inner blanks. Only the
// first = splits a line, and lines count from 1 whether they end in CRLF or LF.
TEST(PresetRules, ReadsTheSetupSectionsKeysWithTheirLines) {
    const std::string file =
        "\xEF\xBB\xBF; preset answers\r\n"
        "[Other]\r\n"
        "Name=not this one\r\n"
        "[ setup ]\r\n"
        "  name =  Ivan Petrov  \r\n"
        "COMPANY=\"  Blanks kept  \"\n"
        "\n"
        "Email=a=b@c.d\r\n"
        "DesktopIcon=0\r\n"
        "Email=\"\"\r\n";
    PresetAnswers answers;
    // The line output is only meaningful for errors; its starting value is not checked on success.
    unsigned line = 99;
    ASSERT_EQ(parsePresetAnswers(file.data(), file.size(), &answers, &line), PresetFileOk);
    EXPECT_EQ(valueOf(answers, PresetName), "Ivan Petrov");
    EXPECT_EQ(answers.values[PresetName].line, 5u);
    EXPECT_EQ(valueOf(answers, PresetCompany), "  Blanks kept  ");
    EXPECT_EQ(valueOf(answers, PresetEmail), "");  // the later line replaces the earlier
    EXPECT_EQ(answers.values[PresetEmail].line, 10u);
    EXPECT_EQ(valueOf(answers, PresetDesktopIcon), "0");
    EXPECT_EQ(answers.values[PresetZip].line, 0u);  // not given
}

// Each error reports the 1-based line where it was found. A line without =, an empty key, or an
// unclosed section header is a bad line. An unknown key counts only inside [Setup], where Dir is
// known and InstallDir is not, even on a last line without a newline.
TEST(PresetRules, BadLinesAndUnknownKeysNameTheirLine) {
    const struct {
        std::string file;
        PresetFileError error;
        unsigned line;
    } cases[] = {
        {"[Setup]\nName=x\nnonsense\n", PresetFileBadLine, 3},
        {"[Setup]\n=value\n", PresetFileBadLine, 2},
        {"[Setup\nName=x\n", PresetFileBadLine, 1},
        {"[Setup]\r\nName=x\r\nNmae=y\r\n", PresetFileUnknownKey, 3},
        {"[Other]\nAnything=goes\n[Setup]\nDir=C:\\x\nInstallDir=C:\\y", PresetFileUnknownKey, 5},
        {std::string("[Setup]\n\xFF\xFE[\0S\0", 13), PresetFileBadLine, 2},  // UTF-16 is no INI here
    };
    for (const auto& c : cases) {
        PresetAnswers answers;
        unsigned line = 0;
        EXPECT_EQ(parsePresetAnswers(c.file.data(), c.file.size(), &answers, &line), c.error) << c.file;
        EXPECT_EQ(line, c.line) << c.file;
    }
}

// Mailing lists are comma-separated names in any case, with blanks after commas allowed, plus all
// and none. An empty text, a trailing comma or an unknown name is refused. A flag is exactly 1 or
// 0, and proxy types map none, cern and socks to 0, 1 and 2 in any case.
TEST(PresetRules, ListsFlagsAndProxyTypes) {
    const struct {
        const char* text;
        bool ok;
        unsigned bits;
    } lists[] = {{"weekly", true, kListWeekly},
                 {"Weekly, announce", true, kListWeekly | kListAnnounce},
                 {"all", true, kAllLists},
                 {"none", true, 0},
                 {"", false, 0},
                 {"weekly,", false, 0},
                 {"daily", false, 0}};
    for (const auto& c : lists) {
        unsigned bits = 99;
        EXPECT_EQ(presetMailingLists(c.text, strlen(c.text), &bits), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(bits, c.bits) << c.text;
        }
    }
    bool flag = false;
    EXPECT_TRUE(presetFlag("1", 1, &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(presetFlag("0", 1, &flag));
    EXPECT_FALSE(flag);
    for (const char* bad : {"", "yes", "2", "01"}) EXPECT_FALSE(presetFlag(bad, strlen(bad), &flag)) << bad;
    int type = -1;
    EXPECT_TRUE(presetProxyType("cern", 4, &type));
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(presetProxyType("SOCKS", 5, &type));
    EXPECT_EQ(type, 2);
    EXPECT_TRUE(presetProxyType("None", 4, &type));
    EXPECT_EQ(type, 0);
    EXPECT_FALSE(presetProxyType("User@Host", 9, &type));  // not offered for HTTP
}

// Round trip from writer to parser. The full name has outer blanks and inner quotes, so the writer
// must quote it for the parser to return the same text. Lists come out as bestof,announce, and
// proxy type 2 comes out as SOCKS.
TEST(PresetRules, WrittenChoicesReadBackTheSame) {
    SetupChoices choices{};
    strcpy(choices.fullName, "  Ivan \"the\" Petrov ");
    strcpy(choices.company, "Owner Corp");
    strcpy(choices.zip, "12345");
    strcpy(choices.country, "Germany");
    strcpy(choices.installPath, "D:\\Tools\\PhoneMossel");
    choices.desktopIcon = false;
    choices.mailingLists = kListBestOf | kListAnnounce;
    choices.proxy.type = 2;
    strcpy(choices.proxy.server, "socks.example");
    choices.proxy.port = 1080;
    // The email was left empty and is expected back as an empty value.
    char file[4096];
    size_t length = writePresetAnswers(choices, file, sizeof file);
    ASSERT_GT(length, 0u);
    PresetAnswers answers;
    unsigned line = 0;
    ASSERT_EQ(parsePresetAnswers(file, length, &answers, &line), PresetFileOk) << file;
    EXPECT_EQ(valueOf(answers, PresetName), choices.fullName);
    EXPECT_EQ(valueOf(answers, PresetCompany), "Owner Corp");
    EXPECT_EQ(valueOf(answers, PresetEmail), "");
    EXPECT_EQ(valueOf(answers, PresetZip), "12345");
    EXPECT_EQ(valueOf(answers, PresetCountry), "Germany");
    EXPECT_EQ(valueOf(answers, PresetDir), "D:\\Tools\\PhoneMossel");
    EXPECT_EQ(valueOf(answers, PresetDesktopIcon), "0");
    EXPECT_EQ(valueOf(answers, PresetMailingLists), "bestof,announce");
    EXPECT_EQ(valueOf(answers, PresetProxyType), "SOCKS");
    EXPECT_EQ(valueOf(answers, PresetProxyServer), "socks.example");
    EXPECT_EQ(valueOf(answers, PresetProxyPort), "1080");
    // Too small a buffer: nothing, never a cut file.
    EXPECT_EQ(writePresetAnswers(choices, file, 40), 0u);
    EXPECT_STREQ(file, "");
}
