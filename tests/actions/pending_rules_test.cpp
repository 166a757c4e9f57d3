#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/pending_rules.h"

namespace {

// Matches paths that begin with `prefix`, and records every path it is asked about.
struct PrefixMatcher {
    std::string prefix;
    std::vector<std::string> asked;
    static bool match(const char* path, void* cookie) {
        PrefixMatcher* self = static_cast<PrefixMatcher*>(cookie);
        self->asked.push_back(path);
        return std::string(path).compare(0, self->prefix.size(), self->prefix) == 0;
    }
};

std::string rewritten(std::string text) {
    rewriteTemporaryDeletionKeys(&text[0], text.size());
    return text;
}

std::string blanked(std::string text, const char* prefix, size_t* count = nullptr) {
    PrefixMatcher m{prefix, {}};
    size_t n = blankPendingDeletionLines(&text[0], text.size(), PrefixMatcher::match, &m);
    if (count) *count = n;
    return text;
}

}  // namespace

TEST(TemporaryKeys, OnlyKeysAtLineStartsBecomeNul) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"[Rename]\r\nQK2=x\r\n", "[Rename]\r\nNUL=x\r\n"},
        {"QKa=x\n", "NUL=x\n"},
        {"qk2=x\n", "qk2=x\n"},                    // lower case stays
        {"QKG=x\n", "QKG=x\n"},                    // no hexadecimal digit
        {"x=QK2\n", "x=QK2\n"},                    // later in the line
        {"  QK2=x\n", "  NUL=x\n"},                // leading blanks
        {"QK1=a\r\nQK2=QK3\r\n", "NUL=a\r\nNUL=QK3\r\n"},
        {"QK2", "NUL"},                            // the last three bytes, no line end
        {"QK", "QK"},
        {"", ""},
        {"\n\n\nQK", "\n\n\nQK"},
    };
    for (const Case& c : cases) EXPECT_EQ(rewritten(c.in), c.out) << c.in;
}

TEST(DeletionLines, RecognisesTheKeyInAnyCaseWithBlanks) {
    struct Case { const char* line; const char* path; };
    const Case cases[] = {
        {"NUL=C:\\A", "C:\\A"},
        {"nul = C:\\A", "C:\\A"},
        {"\t Nul\t=\tC:\\A", "C:\\A"},
        {"NUL=", ""},
        {"NULL=C:\\A", nullptr},
        {"QK2=C:\\A", nullptr},
        {"NUL C:\\A", nullptr},
        {"NU", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const char* path = deletionLinePath(c.line);
        if (c.path) {
            ASSERT_NE(path, nullptr) << c.line;
            EXPECT_STREQ(path, c.path);
        } else {
            EXPECT_EQ(path, nullptr) << c.line;
        }
    }
}

TEST(DeletionLines, MatchingLineIsBlankedWithItsOneLineEnd) {
    size_t count = 0;
    std::string in = "[Rename]\r\nnul = C:\\WINDOWS\\PHONEM~1.EXE\r\nNUL=C:\\OTHER\r\n";
    std::string out = blanked(in, "C:\\WINDOWS\\PHONEM~1.EXE", &count);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(out.size(), in.size());
    std::string line = "nul = C:\\WINDOWS\\PHONEM~1.EXE\r";
    EXPECT_EQ(out, "[Rename]\r\n" + std::string(line.size(), ' ') + "\nNUL=C:\\OTHER\r\n");
}

TEST(DeletionLines, PathMustStartWithTheCandidate) {
    std::string in = "NUL=D:\\C:\\WINDOWS\\PHONEM~1.EXE\nQK2=C:\\WINDOWS\\PHONEM~1.EXE\n";
    EXPECT_EQ(blanked(in, "C:\\WINDOWS\\PHONEM~1.EXE"), in);
}

TEST(DeletionLines, LastLineWithoutLineEnd) {
    EXPECT_EQ(blanked("x\nNUL=C:\\A", "C:\\A"), "x\n" + std::string(8, ' '));
}

TEST(DeletionLines, LongLinesAreCutAndTheRestReadAsTheNextLine) {
    // 1023 bytes of line, one lost byte, then the rest of the physical line.
    std::string head = "NUL=C:\\A" + std::string(1023 - 8, 'x');
    std::string in = head + "Y" + "NUL=C:\\B\n";
    PrefixMatcher m{"C:\\B", {}};
    std::string data = in;
    EXPECT_EQ(blankPendingDeletionLines(&data[0], data.size(), PrefixMatcher::match, &m), 1u);
    ASSERT_EQ(m.asked.size(), 2u);
    EXPECT_EQ(m.asked[0].size(), 1023u - 4u);
    EXPECT_EQ(m.asked[1], "C:\\B");
    EXPECT_EQ(data, head + "Y" + std::string(9, ' '));

    // A cut line that matches is blanked over all 1024 bytes it used, never beyond.
    std::string longPath = "NUL=C:\\A" + std::string(5000, 'z');
    data = longPath;
    EXPECT_GE(blanked(data, "C:\\A").find_first_not_of(' '), 1024u);
    EXPECT_EQ(blanked(data, "C:\\A").substr(0, 1024), std::string(1024, ' '));
    EXPECT_EQ(blanked(data, "C:\\A").substr(1024), longPath.substr(1024));
}

namespace {

std::string pairs(std::initializer_list<const char*> texts) {
    std::string data;
    for (const char* t : texts) data.append(t).push_back('\0');
    data.push_back('\0');
    return data;
}

std::string removed(std::string data, const char* prefix, size_t* count = nullptr) {
    PrefixMatcher m{prefix, {}};
    size_t size = data.size();
    size_t n = removePendingRenamePairs(&data[0], &size, PrefixMatcher::match, &m);
    if (count) *count = n;
    return data.substr(0, size);
}

}  // namespace

TEST(RenamePairs, RemovesMatchingPairsWholeAndShortensExactly) {
    size_t count = 0;
    std::string in = pairs({"\\??\\C:\\a", "", "\\??\\C:\\m", "\\??\\C:\\new", "\\??\\C:\\c", ""});
    EXPECT_EQ(removed(in, "\\??\\C:\\m", &count), pairs({"\\??\\C:\\a", "", "\\??\\C:\\c", ""}));
    EXPECT_EQ(count, 1u);
    // Pairs that move into a removed pair's place are examined too.
    std::string twice = pairs({"\\??\\C:\\m1", "", "\\??\\C:\\m2", "", "\\??\\C:\\z", ""});
    EXPECT_EQ(removed(twice, "\\??\\C:\\m", &count), pairs({"\\??\\C:\\z", ""}));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(removed(in, "nothing", &count), in);
    EXPECT_EQ(count, 0u);
}

TEST(RenamePairs, MalformedDataStopsTheWalk) {
    size_t count = 0;
    // A destination not terminated within the data.
    std::string open("\\??\\C:\\m\0dest", 13);
    EXPECT_EQ(removed(open, "\\??\\C:\\m", &count), open);
    EXPECT_EQ(count, 0u);
    // A source not terminated.
    std::string source("\\??\\C:\\m", 8);
    EXPECT_EQ(removed(source, "\\??\\C:\\m", &count), source);
    // An empty source ends the sequence; what follows is not looked at.
    std::string after = pairs({"", "\\??\\C:\\m", ""});
    EXPECT_EQ(removed(after, "\\??\\C:\\m", &count), after);
    EXPECT_EQ(count, 0u);
    // The last pair exactly at the end of the data, without the final empty string.
    std::string tight("\\??\\C:\\a\0\0\\??\\C:\\m\0\0", 20);
    EXPECT_EQ(removed(tight, "\\??\\C:\\m", &count), std::string("\\??\\C:\\a\0\0", 10));
    EXPECT_EQ(count, 1u);
}

TEST(RenamePairs, FullSizedValue) {
    // A value of exactly kPendingRenameCapacity bytes: a long pair, then the matching pair
    // whose destination's NUL and the final empty string are the last two bytes.
    const std::string last("\\??\\C:\\m\0\0\0", 11);
    std::string data = "\\??\\" +
                       std::string(kPendingRenameCapacity - 4 - 2 - last.size(), 'f');
    data.push_back('\0');
    data.push_back('\0');
    data += last;
    ASSERT_EQ(data.size(), static_cast<size_t>(kPendingRenameCapacity));
    size_t count = 0;
    std::string expected = data.substr(0, data.size() - last.size());
    expected.push_back('\0');
    EXPECT_EQ(removed(data, "\\??\\C:\\m", &count), expected);
    EXPECT_EQ(count, 1u);
    // The same bytes cut short of the matching pair's last NULs: left as they are.
    std::string cut = data.substr(0, data.size() - 2);
    EXPECT_EQ(removed(cut, "\\??\\C:\\m", &count), cut);
    EXPECT_EQ(count, 0u);
}

namespace {

std::u16string widePairs(std::initializer_list<const char16_t*> texts) {
    std::u16string data;
    for (const char16_t* t : texts) data.append(t).push_back(u'\0');
    data.push_back(u'\0');
    return data;
}

// Our deletions of the one candidate path `cookie`.
bool ownDeletion(const char16_t* source, const char16_t* destination, void* cookie) {
    const char16_t* candidates[] = {static_cast<const char16_t*>(cookie)};
    return isOwnPendingDeletion(source, destination, candidates, 1);
}

}  // namespace

TEST(RenamePairs, WideDataKeepsEveryOtherCharacterExactly) {
    // Another program's entries hold characters no ANSI code page has: they stay unit for unit.
    std::u16string in = widePairs({u"\\??\\C:\\\u0141\u00f3d\u017a\\a.tmp", u"",
                                   u"\\??\\C:\\windows\\PhoneMosselUninstall.exe", u"",
                                   u"\\??\\D:\\\u65e5\u672c\\x", u"\\??\\D:\\\u65e5\u672c\\y"});
    size_t units = in.size();
    const char16_t ours[] = u"C:\\windows\\PhoneMosselUninstall.exe";
    EXPECT_EQ(removePendingRenamePairsWide(&in[0], &units, ownDeletion,
                                           const_cast<char16_t*>(ours)),
              1u);
    EXPECT_EQ(in.substr(0, units),
              widePairs({u"\\??\\C:\\\u0141\u00f3d\u017a\\a.tmp", u"", u"\\??\\D:\\\u65e5\u672c\\x",
                         u"\\??\\D:\\\u65e5\u672c\\y"}));
}

TEST(RenamePairs, OwnDeletionsAreMatchedWholeWithAnEmptyDestination) {
    const char16_t* const candidates[] = {u"C:\\WINDOWS\\system32\\NetMossel.dll",
                                          u"C:\\WINDOWS\\SYSTEM32\\NETMOS~1.DLL",
                                          u"C:\\\u0417\u0430\u0433\\\u0141\u00f3d\u017a\u00ff.exe"};
    struct Case { const char16_t* source; const char16_t* destination; bool ours; };
    const Case cases[] = {
        {u"\\??\\C:\\WINDOWS\\system32\\NetMossel.dll", u"", true},
        {u"\\??\\c:\\windows\\SYSTEM32\\netmossel.DLL", u"", true},       // letter case
        {u"\\??\\C:\\WINDOWS\\SYSTEM32\\NETMOS~1.DLL", u"", true},        // short form
        {u"\\??\\c:\\\u0437\u0410\u0413\\\u0142\u00d3D\u0179\u0178.EXE", u"", true},  // beyond ASCII
        // Another program's update of the shared extension: a rename onto ours.
        {u"\\??\\C:\\WINDOWS\\system32\\NetMossel.dll.new",
         u"\\??\\C:\\WINDOWS\\system32\\NetMossel.dll", false},
        {u"\\??\\C:\\WINDOWS\\system32\\NetMossel.dll", u"\\??\\C:\\x.dll", false},  // a move
        {u"\\??\\C:\\WINDOWS\\system32\\NetMossel.dll.new", u"", false},  // a prefix
        {u"\\??\\D:\\C:\\WINDOWS\\system32\\NetMossel.dll", u"", false},  // contained
        {u"C:\\WINDOWS\\system32\\NetMossel.dll", u"", false},  // without the prefix
        {u"\\??\\C:\\WINDOWS\\system32\\NetMossel.dl", u"", false},
        {u"\\??\\", u"", false},
        {u"", u"", false},
        {u"\\??\\C:\\\u0417\u0430\u0433\\\u0141\u00f3d\u017b\u00ff.exe", u"", false},  // another letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOwnPendingDeletion(c.source, c.destination, candidates, 3), c.ours)
            << "case " << (&c - cases);
    // No candidates, or empty ones, match nothing.
    const char16_t* const empty[] = {u""};
    EXPECT_FALSE(isOwnPendingDeletion(u"\\??\\", u"", empty, 1));
    EXPECT_FALSE(isOwnPendingDeletion(u"\\??\\C:\\a", u"", candidates, 0));
}

TEST(RenamePairs, CaseFoldingKeepsOtherCharactersApart) {
    struct Case { const char16_t* a; const char16_t* b; bool same; };
    const Case cases[] = {
        {u"abc", u"ABC", true},
        {u"\u00e9\u00e0", u"\u00c9\u00c0", true},
        {u"\u00f7", u"\u00d7", false},         // division and multiplication signs
        {u"\u0101\u013a\u017e", u"\u0100\u0139\u017d", true},
        {u"\u0131", u"I", false},               // dotless i stays itself
        {u"\u03b1\u03c9", u"\u0391\u03a9", true},
        {u"\u044f\u0451", u"\u042f\u0401", true},
        {u"\u65e5", u"\u65e5", true},
        {u"a", u"ab", false},
        {u"", u"", true},
        {u"[", u"{", false},                    // not letters: no fold
    };
    for (const Case& c : cases) EXPECT_EQ(samePathIgnoringCase(c.a, c.b), c.same) << (&c - cases);
}
