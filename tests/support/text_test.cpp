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
