// Character-wise path scanning on a double-byte code page (Shift-JIS lead bytes), and the
// wildcard matching that decides which files a pattern deletes.
#include <gtest/gtest.h>

#include "support/paths_rules.h"

namespace {

bool shiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool noLead(unsigned char) { return false; }

// "\x95\x5C" is one Shift-JIS character whose trail byte is the backslash's code.
const char kTable[] = "C:\\data\\\x95\x5C";

TEST(PathScan, TrailByteIsNoSeparator) {
    EXPECT_FALSE(endsWithSeparator(kTable, shiftJisLead));
    EXPECT_TRUE(endsWithSeparator(kTable, noLead));  // what a byte walk sees
    EXPECT_EQ(lastSeparator(kTable, shiftJisLead), kTable + 7);
    EXPECT_EQ(findSeparator(kTable + 8, shiftJisLead), nullptr);
    EXPECT_TRUE(endsWithSeparator("C:\\\x95\x5C\\", shiftJisLead));
    EXPECT_FALSE(endsWithSeparator("", shiftJisLead));
}

TEST(PathScan, LeadByteAtTheEndStandsAlone) {
    const char text[] = "a\x95";
    EXPECT_EQ(nextCharacter(text + 1, shiftJisLead), text + 2);
    EXPECT_FALSE(endsWithSeparator(text, shiftJisLead));
}

struct MatchCase {
    const char* name;
    const char* pattern;
    bool matches;
};

const MatchCase kMatches[] = {
    {"cache.qka", "*.qka", true},
    {"CACHE.QKA", "*.qka", true},
    {"notes.qkaz", "*.qka", false},  // its 8.3 alias may end in .QKA: the long name decides
    {"a.qka.txt", "*.qka", false},
    {".qka", "*.qka", true},
    {"x.servercache", "*.servercache", true},
    {"x.servercache.bak", "*.servercache", false},
    {"README", "*.*", true},
    {"a.b", "*.*", true},
    {"ab", "a?", true},
    {"a", "a?", false},
    {"abcabd", "*abd", true},
    {"abc", "", false},
};

TEST(Wildcard, LongNamesAgainstPatterns) {
    for (const MatchCase& c : kMatches)
        EXPECT_EQ(wildcardMatches(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

}  // namespace

TEST(PathScan, AbsolutePathsNeedADriveAndASeparatorOrTwoSeparators) {
    struct Case { const char* path; bool absolute; };
    const Case cases[] = {
        {"C:\\", true},          {"c:\\Tools", true},   {"C:/Tools", true},
        {"\\\\server\\share", true}, {"//server/share", true},
        {"C:", false},           {"C:Tools", false},    {"Tools", false},
        {"\\Tools", false},      {"/Tools", false},     {"", false},
        {"1:\\x", false},        {"CC:\\x", false},     {":\\x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isAbsolutePath(c.path), c.absolute) << c.path;
}
