#include <gtest/gtest.h>

#include <windows.h>

#include "support/text.h"

namespace {

struct ExpandCase {
    const char* templ;
    const char* a1;
    const char* a2;
    const char* expected;
};

const ExpandCase kExpandCases[] = {
    {"Unable to copy %1", "x.exe", nullptr, "Unable to copy x.exe"},
    {"Unable to copy %1. Ensure that all instances of %2 are closed. If %2 isn't running",
     "a.exe", "A", "Unable to copy a.exe. Ensure that all instances of A are closed. If A isn't running"},
    {"100%%", nullptr, nullptr, "100%"},
    {"50%x", nullptr, nullptr, "50x"},
    {"no placeholders", "unused", nullptr, "no placeholders"},
    {"[%1]", nullptr, nullptr, "[]"},
    {"[%2|%1]", "one", "two", "[two|one]"},
    {"ends with %", "a", nullptr, "ends with %"},
    {"%", nullptr, nullptr, "%"},
    {"%0%5%9.", "a", "b", "."},
    {"", "a", nullptr, ""},
    {"%1", "copy of the argument", nullptr, "copy of the argument"},
    {"abcdef%%1", "", nullptr, "abcdef%1"},
};

}  // namespace

class ExpandMessageTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandMessageTest, Expands) {
    const ExpandCase& c = GetParam();
    char* text = ExpandMessage(c.templ, c.a1, c.a2);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.expected);
    heapFree(text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpandMessageTest, ::testing::ValuesIn(kExpandCases));

TEST(ExpandMessage, ThirdAndFourthArguments) {
    char* text = ExpandMessage("%4%3%2%1", "1", "2", "3", "4");
    EXPECT_STREQ(text, "4321");
    heapFree(text);
}

TEST(ExpandMessage, IntoCutsToCapacityAndReportsIt) {
    char buffer[8];
    EXPECT_TRUE(expandMessageInto(buffer, sizeof buffer, "a%1", "bc"));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_FALSE(expandMessageInto(buffer, sizeof buffer, "%1 and more", "long argument"));
    EXPECT_STREQ(buffer, "long ar");
}

TEST(Heap, AllocIsZeroFilledAndFreeIgnoresNull) {
    unsigned char* block = static_cast<unsigned char*>(heapAlloc(64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
    heapFree(block);
    heapFree(nullptr);
}

TEST(Heap, ExhaustionIsReportedNotCrashed) {
    // A request the heap cannot satisfy comes back null from every allocating helper.
    EXPECT_EQ(heapAlloc(static_cast<size_t>(-64)), nullptr);
}

TEST(Text, DuplicateString) {
    char* copy = duplicateString("PhoneMossel");
    EXPECT_STREQ(copy, "PhoneMossel");
    heapFree(copy);
}

TEST(Text, CompareNoCase) {
    EXPECT_EQ(compareNoCase("abc", "ABD", 2), 0);
    EXPECT_GT(compareNoCase("abc", "ABD", 3), 0);  // 'c' - 'D', not 'C' - 'D'
    EXPECT_EQ(compareNoCase("abc", "ABD", 3), 'c' - 'D');
    EXPECT_EQ(compareNoCase("x", "y", 0), 0);
    // Exactly n characters are compared, even past a NUL.
    EXPECT_NE(compareNoCase("a\0b", "a\0c", 3), 0);
}

TEST(Text, CompareTextFollowsLocaleIgnoringCase) {
    EXPECT_EQ(compareText("apple", "APPLE"), 0);
    EXPECT_EQ(compareText("apple", "Banana"), -1);
    EXPECT_EQ(compareText("Guinea-Bissau", "Guinea"), 1);
    EXPECT_EQ(compareText("zebra", "Zaire"), 1);
}

// Under code page 1252, as the tests run: what it holds passes, the rest is named once each.
TEST(Text, CharactersOutsideTheCodePageAreNamed) {
    if (GetACP() != 1252) GTEST_SKIP() << "the cases are written for code page 1252";
    const struct {
        const wchar_t* text;
        unsigned count;
        const char* list;
    } cases[] = {
        {L"\u00D6laf \u00E9\u20AC", 0, ""},  // Ö, é and € are in 1252
        {L"C:\\\u0141\u00F3d\u017A", 2, "U+0141 U+017A"},  // Łódź: ó stays, Ł and ź do not
        {L"\u0141ukasz W\u0105\u017C", 3, "U+0141 U+0105 U+017C"},  // never best fit to L, a, z
        {L"\u0418\u0432\u0430\u043D \u0418\u0432\u0430\u043D", 4, "U+0418 U+0432 U+0430 U+043D"},
        {L"x\U0001F600y", 1, "U+1F600"},  // a surrogate pair is one character
    };
    for (const auto& c : cases) {
        char list[128] = "untouched";
        EXPECT_EQ(charactersOutsideCodePage(c.text, lstrlenW(c.text), list, sizeof list), c.count);
        EXPECT_STREQ(list, c.list);
    }
    // Cut at whole entries.
    char small[10];
    EXPECT_EQ(charactersOutsideCodePage(L"\u0141\u017A", 2, small, sizeof small), 2u);
    EXPECT_STREQ(small, "U+0141");
}

// The conversion of a field's text: exact or not at all, and never beyond the buffer.
TEST(Text, AnsiTextIsExactOrNone) {
    if (GetACP() != 1252) GTEST_SKIP() << "the cases are written for code page 1252";
    const struct {
        const wchar_t* text;
        size_t capacity;
        bool exact;
        size_t bytes;
        const char* buffer;
    } cases[] = {
        {L"\u00D6laf M\u00FCller \u20AC", 64, true, 13, "\xD6laf M\xFCller \x80"},
        {L"\u0141ukasz", 64, false, 0, ""},         // best fit would give "Lukasz"
        {L"\uFF18\uFF10", 64, false, 0, ""},         // full-width digits, best fit "80"
        {L"\u0418\u0432\u0430\u043D", 64, false, 0, ""},  // "????"
        {L"abcdef", 6, true, 6, ""},                 // too long for the buffer: left to the check
        {L"abcde", 6, true, 5, "abcde"},
        {L"", 6, true, 0, ""},
    };
    for (const auto& c : cases) {
        char buffer[64];
        copyText(buffer, sizeof buffer, "untouched");
        size_t bytes = 99;
        EXPECT_EQ(ansiTextExactly(c.text, lstrlenW(c.text), buffer, c.capacity, &bytes), c.exact);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_STREQ(buffer, c.buffer);
    }
}
