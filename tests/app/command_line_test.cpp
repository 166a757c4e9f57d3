// The switches of setup.exe and the uninstaller, read from command-line bytes.
#include <gtest/gtest.h>

#include <ctype.h>

#include <string>

#include "model/choices.h"
#include "app/command_line.h"

namespace {

// One line parseCommandLine must accept, with the UI level, install folder, log file, no-icons
// flag and subscription mask it must produce. An empty string means the field is left unset.
struct Good {
    const char* line;
    UiLevel ui;
    const char* dir;
    const char* log;
    bool noIcons;
    unsigned subscribe;
};

// Switch names match in any case and may be padded with spaces. A later /silent does not lower an
// earlier /verysilent. A value may be quoted alone or with its whole argument, and /SUBSCRIBE=
// takes a comma list of names or all or none. None gives 0, which differs from kSubscribeNotGiven.
const Good kGood[] = {
    {"", UiFull, "", "", false, kSubscribeNotGiven},
    {"  /SILENT ", UiSilent, "", "", false, kSubscribeNotGiven},
    {"/verysilent /silent", UiVerySilent, "", "", false, kSubscribeNotGiven},
    {"/VERYSILENT /DIR=D:\\Tools\\Phone /NOICONS", UiVerySilent, "D:\\Tools\\Phone", "", true,
     kSubscribeNotGiven},
    {"/DIR=\"C:\\Program Files\\Phone\" /LOG=\"C:\\a b.log\"", UiFull, "C:\\Program Files\\Phone",
     "C:\\a b.log", false, kSubscribeNotGiven},
    {"\"/DIR=C:\\a b\"", UiFull, "C:\\a b", "", false, kSubscribeNotGiven},
    {"/SUBSCRIBE=weekly,ANNOUNCE", UiFull, "", "", false, kListWeekly | kListAnnounce},
    {"/SUBSCRIBE=all", UiFull, "", "", false, kAllLists},
    {"/SUBSCRIBE=none", UiFull, "", "", false, 0},
};

// allowRest is false, so a bare argument would be refused. ASSERT stops at the first rejected
// line, since the field checks would mean nothing after it.
TEST(CommandLine, Switches) {
    for (const Good& g : kGood) {
        CommandLine c;
        char bad[64];
        ASSERT_EQ(parseCommandLine(g.line, false, &c, bad, sizeof bad), CommandLineOk) << g.line;
        EXPECT_EQ(c.ui, g.ui) << g.line;
        EXPECT_STREQ(c.installDir, g.dir) << g.line;
        EXPECT_STREQ(c.logFile, g.log) << g.line;
        EXPECT_EQ(c.noIcons, g.noIcons) << g.line;
        EXPECT_EQ(c.subscribe, g.subscribe) << g.line;
    }
}

// /SILENTLY and /SILENT=1 show that names match whole, with no prefixes and no value on a flag. An
// empty value, bare or as empty quotes, counts as missing.
TEST(CommandLine, BadInputIsRefusedAndNamed) {
    const struct {
        std::string line;
        CommandLineError error;
        const char* bad;
    } cases[] = {
        {"/SILENT /BOGUS", CommandLineUnknownSwitch, "/BOGUS"},
        {"/SILENTLY", CommandLineUnknownSwitch, "/SILENTLY"},
        {"/SILENT=1", CommandLineUnknownSwitch, "/SILENT=1"},
        {"/DIR", CommandLineMissingValue, "/DIR"},
        {"/DIR=", CommandLineMissingValue, "/DIR="},
        {"/DIR=\"\"", CommandLineMissingValue, "/DIR=\"\""},
        {"/LOG", CommandLineMissingValue, "/LOG"},
        {"/DIR=\"C:\\a b", CommandLineUnbalancedQuotes, "/DIR=\"C:\\a b"},
        {"/LOG=C:\\" + std::string(300, 'x'), CommandLineTooLong, nullptr},
        {"C:\\somewhere", CommandLineUnexpectedArgument, "C:\\somewhere"},
        {"/SUBSCRIBE=daily", CommandLineUnknownList, "/SUBSCRIBE=daily"},
        {"/SUBSCRIBE=", CommandLineMissingValue, "/SUBSCRIBE="},
    };
    for (const auto& c : cases) {
        CommandLine line;
        char bad[64];
        EXPECT_EQ(parseCommandLine(c.line.c_str(), false, &line, bad, sizeof bad), c.error)
            << c.line;
        // The 300-character /LOG case carries no expected text: its argument is longer than the
        // 64-byte buffer.
        if (c.bad) {
            EXPECT_STREQ(bad, c.bad) << c.line;
        }
        EXPECT_STREQ(line.installDir, "") << c.line;  // never a cut path
    }
}

// A /DIR= too long for any path is refused for its length, as the options page refuses it,
// never cut; a later /DIR= that fits replaces it.
TEST(CommandLine, InstallDirTooLongIsMarkedNeverCut) {
    // "C:\" plus 257 x's is 260 characters, one past what fits. The case with 256 x's is 259
    // characters and is kept.
    const std::string x260 = "C:\\" + std::string(257, 'x');
    const struct {
        std::string line;
        bool tooLong;
        const char* dir;
    } cases[] = {
        {"/DIR=" + x260, true, ""},
        {"/VERYSILENT \"/DIR=" + x260 + "\"", true, ""},
        {"/DIR=C:\\" + std::string(256, 'x'), false, nullptr},  // 259 characters fit
        {"/DIR=" + x260 + " /DIR=C:\\y", false, "C:\\y"},
        {"/DIR=C:\\y /DIR=" + x260, true, ""},
    };
    // A too-long /DIR= still parses as CommandLineOk. installDirTooLong is set and installDir
    // stays empty. The flag follows the last /DIR=: a fitting one afterwards clears it, and a
    // too-long one after a fitting one sets it again and empties the folder.
    for (const auto& c : cases) {
        CommandLine line;
        char bad[64];
        EXPECT_EQ(parseCommandLine(c.line.c_str(), false, &line, bad, sizeof bad), CommandLineOk)
            << c.line;
        EXPECT_EQ(line.installDirTooLong, c.tooLong) << c.line;
        // The 259-character case passes nullptr, so only its flag is compared.
        if (c.dir) {
            EXPECT_STREQ(line.installDir, c.dir) << c.line;
        }
    }
}

// Both names are matched in any case and take a quoted or bare file name. Reusing one CommandLine
// for the "/SILENT" parse shows both fields are reset, not carried over.
TEST(CommandLine, PresetAnswersFilesAreNamed) {
    CommandLine line;
    char bad[64];
    ASSERT_EQ(parseCommandLine("/VERYSILENT /LOADINF=\"C:\\a b\\in.ini\" /saveinf=C:\\out.ini", false,
                               &line, bad, sizeof bad),
              CommandLineOk);
    EXPECT_STREQ(line.loadInf, "C:\\a b\\in.ini");
    EXPECT_STREQ(line.saveInf, "C:\\out.ini");
    ASSERT_EQ(parseCommandLine("/SILENT", false, &line, bad, sizeof bad), CommandLineOk);
    EXPECT_STREQ(line.loadInf, "");
    EXPECT_STREQ(line.saveInf, "");
    // A bare switch, an empty value and empty quotes all fail as a missing value, and bad echoes
    // the whole argument.
    for (const char* missing : {"/LOADINF", "/LOADINF=", "/SAVEINF=\"\""}) {
        EXPECT_EQ(parseCommandLine(missing, false, &line, bad, sizeof bad), CommandLineMissingValue)
            << missing;
        EXPECT_STREQ(bad, missing);
    }
}

// Both are plain flags, false unless given. They match in any case and in any order. Given a
// value, or spelled short as with "/CLOSEAPPLICATION" and "/ALLOW", they are refused as unknown,
// so no prefix matching is done.
TEST(CommandLine, ProgramsInUseAndDowngradesHaveTheirSwitches) {
    const struct {
        const char* line;
        CommandLineError error;
        bool close, downgrade;
    } cases[] = {
        {"/VERYSILENT", CommandLineOk, false, false},
        {"/CLOSEAPPLICATIONS", CommandLineOk, true, false},
        {"/allowdowngrade /VERYSILENT", CommandLineOk, false, true},
        {"/AllowDowngrade /closeapplications /DIR=C:\\x", CommandLineOk, true, true},
        {"/CLOSEAPPLICATIONS=yes", CommandLineUnknownSwitch, false, false},
        {"/ALLOWDOWNGRADE=1", CommandLineUnknownSwitch, false, false},
        {"/CLOSEAPPLICATION", CommandLineUnknownSwitch, false, false},
        {"/ALLOW", CommandLineUnknownSwitch, false, false},
    };
    for (const auto& c : cases) {
        CommandLine line;
        char bad[64];
        ASSERT_EQ(parseCommandLine(c.line, false, &line, bad, sizeof bad), c.error) << c.line;
        // After a refusal only the error is pinned, so the flags are not compared.
        if (c.error != CommandLineOk) continue;
        EXPECT_EQ(line.closeApplications, c.close) << c.line;
        EXPECT_EQ(line.allowDowngrade, c.downgrade) << c.line;
    }
}

// The list deployment tools are checked against names only switches the parser takes:
// each alone, with a value where it ends in "=", and in any case.
TEST(CommandLine, EverySwitchOfTheListIsAccepted) {
// MOSSEL_SETUP_SWITCHES applies the given macro once per switch name. LISTED turns each name into
// an array initialiser, the same way the deployment contract prints them.
#define LISTED(text) text,
    const std::string listed[] = {MOSSEL_SETUP_SWITCHES(LISTED)};
#undef LISTED
    // The floor of eight keeps a list that expands empty or short from letting the loop pass with
    // nothing checked.
    ASSERT_GE(sizeof listed / sizeof listed[0], 8u);
    for (const std::string& name : listed) {
        // A name ending in "=" takes a value. "all" serves as that value, which /SUBSCRIBE=
        // accepts and any path switch takes as a nonempty value.
        const bool takesValue = name.back() == '=';
        std::string lower = name;
        for (char& ch : lower) ch = static_cast<char>(tolower(ch));
        for (const std::string& spelled : {name, lower}) {
            CommandLine line;
            char bad[64];
            EXPECT_EQ(parseCommandLine((spelled + (takesValue ? "all" : "")).c_str(), false, &line,
                                       bad, sizeof bad),
                      CommandLineOk)
                << spelled;
            // Dropping the trailing "=" leaves the bare name. It must be refused, so no value
            // switch passes without its value.
            if (takesValue) {
                EXPECT_NE(parseCommandLine(spelled.substr(0, spelled.size() - 1).c_str(), false,
                                           &line, bad, sizeof bad),
                          CommandLineOk)
                    << spelled << " without its value";
            }
        }
    }
}

// A bad argument anywhere on the line: the switches that choose the windows and the log
// are still taken, and the first bad argument is the one named.
TEST(CommandLine, WindowAndLogSwitchesHoldWhereverTheBadArgumentStands) {
    // One argument of each refused kind, each expected back verbatim in bad. "-SILENT" shows that
    // only "/" starts a switch.
    const struct {
        const char* arg;
        CommandLineError error;
    } kBad[] = {
        {"/NOICON", CommandLineUnknownSwitch},       {"/VERYSILENT=1", CommandLineUnknownSwitch},
        {"/DIR", CommandLineMissingValue},           {"/DIR=\"\"", CommandLineMissingValue},
        {"/SUBSCRIBE=daily", CommandLineUnknownList}, {"stray", CommandLineUnexpectedArgument},
        {"-SILENT", CommandLineUnexpectedArgument},
    };
    // Two good switches that set the level and the log, with what they must leave. The third set
    // shows /SILENT then /VERYSILENT ending very silent.
    const struct {
        const char* switches[2];
        UiLevel ui;
        const char* log;
    } kGoodSets[] = {
        {{"/VERYSILENT", "/LOG=C:\\x.log"}, UiVerySilent, "C:\\x.log"},
        {{"/log=\"C:\\a b\\x.log\"", "/SILENT"}, UiSilent, "C:\\a b\\x.log"},
        {{"/SILENT", "/VERYSILENT"}, UiVerySilent, ""},
    };
    for (const auto& b : kBad) {
        for (const auto& set : kGoodSets) {
            for (int at = 0; at <= 2; ++at) {  // before, between and after the good switches
                std::string line;
                for (int i = 0; i <= 2; ++i) {
                    // For at = 1 the line is switches[0], the bad argument, then switches[1]. An
                    // index below at takes switches[i] and one above takes switches[i - 1], so the
                    // good pair keeps its order around the bad one.
                    const char* arg = i == at ? b.arg : set.switches[i < at ? i : i - 1];
                    line += (i ? " " : "") + std::string(arg);
                }
                CommandLine c;
                char bad[64];
                // The error is reported, yet ui and logFile come out as if the bad argument were
                // absent, so parsing goes on past it.
                EXPECT_EQ(parseCommandLine(line.c_str(), false, &c, bad, sizeof bad), b.error) << line;
                EXPECT_STREQ(bad, b.arg) << line;
                EXPECT_EQ(c.ui, set.ui) << line;
                EXPECT_STREQ(c.logFile, set.log) << line;
            }
        }
    }
}

// Of three bad arguments the first, /NOICON, is named and its code returned. /VERYSILENT and /LOG,
// standing between and after the bad ones, still take effect.
TEST(CommandLine, TheFirstOfSeveralBadArgumentsIsNamed) {
    CommandLine c;
    char bad[64];
    EXPECT_EQ(parseCommandLine("/NOICON /VERYSILENT /BOGUS /LOG=C:\\x.log stray", false, &c, bad,
                               sizeof bad),
              CommandLineUnknownSwitch);
    EXPECT_STREQ(bad, "/NOICON");
    EXPECT_EQ(c.ui, UiVerySilent);
    EXPECT_STREQ(c.logFile, "C:\\x.log");
    // An unbalanced quote swallows the rest of the line, and what came before still holds.
    EXPECT_EQ(parseCommandLine("/VERYSILENT /LOG=C:\\x.log \"/DIR=C:\\a /SILENT", false, &c, bad,
                               sizeof bad),
              CommandLineUnbalancedQuotes);
    // The argument runs from its opening quote to the end of the line. The /SILENT inside it is
    // not read, so the level stays very silent, and its /DIR= sets no folder.
    EXPECT_STREQ(bad, "\"/DIR=C:\\a /SILENT");
    EXPECT_EQ(c.ui, UiVerySilent);
    EXPECT_STREQ(c.logFile, "C:\\x.log");
    EXPECT_STREQ(c.installDir, "");
    // A good line names nothing.
    ASSERT_EQ(parseCommandLine("/SILENT /DIR=C:\\a", false, &c, bad, sizeof bad), CommandLineOk);
    // On success bad is emptied, not left holding the name from the previous failed parse.
    EXPECT_STREQ(bad, "");
}

// With allowRest true the unknown switch is still named, yet the later switches apply and the
// unquoted folder, space included, lands in rest.
TEST(CommandLine, UninstallerKeepsItsSwitchesAfterABadOne) {
    CommandLine c;
    char bad[64];
    EXPECT_EQ(parseCommandLine("/NOICON /VERYSILENT /LOG=C:\\u.log C:\\Program Files\\Phone", true,
                               &c, bad, sizeof bad),
              CommandLineUnknownSwitch);
    EXPECT_STREQ(bad, "/NOICON");
    EXPECT_EQ(c.ui, UiVerySilent);
    EXPECT_STREQ(c.logFile, "C:\\u.log");
    EXPECT_STREQ(c.rest, "C:\\Program Files\\Phone");
}

// The folder stands before or after the switches; quoted as the Uninstall entry writes it,
// or bare as earlier versions wrote it, with a tool's switches appended.
TEST(CommandLine, UninstallerTakesItsFolderAmongTheSwitches) {
    // The folder may be quoted or bare, before or after the switches. A bare folder runs across
    // spaces up to the next switch, and trailing spaces are dropped. A "/" inside a path starts no
    // switch. A second folder is an unexpected argument, and rest keeps the first.
    const struct {
        const char* line;
        CommandLineError error;
        UiLevel ui;
        const char* rest;
        const char* log;
    } cases[] = {
        {"/VERYSILENT C:\\Program Files\\Phone  ", CommandLineOk, UiVerySilent,
         "C:\\Program Files\\Phone", ""},
        {"\"C:\\a b\"", CommandLineOk, UiFull, "C:\\a b", ""},
        {"\"C:\\Program Files\\Phone\" /VERYSILENT", CommandLineOk, UiVerySilent,
         "C:\\Program Files\\Phone", ""},
        {"C:\\Program Files\\Phone /VERYSILENT", CommandLineOk, UiVerySilent,
         "C:\\Program Files\\Phone", ""},
        {"C:\\Program Files\\Phone   /SILENT /LOG=\"C:\\a b.log\"", CommandLineOk, UiSilent,
         "C:\\Program Files\\Phone", "C:\\a b.log"},
        {"/SILENT \"C:\\a b\" /LOG=C:\\u.log", CommandLineOk, UiSilent, "C:\\a b", "C:\\u.log"},
        {"C:\\a/b\\c /VERYSILENT", CommandLineOk, UiVerySilent, "C:\\a/b\\c", ""},
        {"\"C:\\a\" \"C:\\b\"", CommandLineUnexpectedArgument, UiFull, "C:\\a", ""},
        {"\"C:\\a\" /VERYSILENT C:\\b", CommandLineUnexpectedArgument, UiVerySilent, "C:\\a", ""},
        {"C:\\a /BOGUS /VERYSILENT", CommandLineUnknownSwitch, UiVerySilent, "C:\\a", ""},
    };
    for (const auto& c : cases) {
        CommandLine line;
        char bad[64];
        // allowRest is true here, so a non-switch argument goes to rest instead of being refused.
        EXPECT_EQ(parseCommandLine(c.line, true, &line, bad, sizeof bad), c.error) << c.line;
        EXPECT_EQ(line.ui, c.ui) << c.line;
        EXPECT_STREQ(line.rest, c.rest) << c.line;
        EXPECT_STREQ(line.logFile, c.log) << c.line;
    }
}

}  // namespace
