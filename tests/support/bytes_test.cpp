/*
 * Checks the byte helpers: character classes, signed comparison, overlapping moves, and text
 * copies that never exceed their capacity.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "support/bytes.h"

TEST(Bytes, CharacterClasses) {
    // isSpace takes only space, tab, CR and LF; unlike the C library's isspace it rejects form
    // feed and vertical tab.
    EXPECT_TRUE(isSpace(' ') && isSpace('\t') && isSpace('\r') && isSpace('\n'));
    EXPECT_FALSE(isSpace('\f'));
    EXPECT_FALSE(isSpace('\v'));
    EXPECT_TRUE(isHexDigit('0') && isHexDigit('f') && isHexDigit('F'));
    EXPECT_FALSE(isHexDigit('g'));
    EXPECT_FALSE(isHexDigit('G'));
    EXPECT_TRUE(isDigit('9'));
    EXPECT_FALSE(isDigit('a'));
}

TEST(Bytes, CompareBytesIsSigned) {
    EXPECT_EQ(compareBytes("abc", "abd", 3), 'c' - 'd');
    EXPECT_EQ(compareBytes("abc", "abd", 2), 0);
    // Bytes compare as signed chars, so 0x80 is -128 and sorts before 'a'.
    EXPECT_LT(compareBytes("\x80", "a", 1), 0);  // 0x80 is negative as a signed byte
}

TEST(Bytes, MoveBytesHandlesOverlapBothWays) {
    char up[] = "abcdef";
    // Moving "abcd" two places up within the same array gives "ababcd"; a forward byte copy would
    // repeat "ab" instead.
    moveBytes(up + 2, up, 4);
    EXPECT_STREQ(up, "ababcd");
    char down[] = "abcdef";
    moveBytes(down, down + 2, 4);
    EXPECT_STREQ(down, "cdefef");
}

TEST(Bytes, CopyTextStaysWithinCapacity) {
    char buffer[8];
    memset(buffer, 'x', sizeof buffer);
    // With capacity 4, "abcdef" is cut to "abc" and its NUL, copyText returns false, and byte 4 is
    // left alone.
    EXPECT_FALSE(copyText(buffer, 4, "abcdef"));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x');
    EXPECT_TRUE(copyText(buffer, 4, "abc"));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_FALSE(copyText(buffer, 0, "a"));
}

TEST(Bytes, AppendTextStaysWithinCapacity) {
    char buffer[8] = "abc";
    EXPECT_TRUE(appendText(buffer, sizeof buffer, "de"));
    EXPECT_STREQ(buffer, "abcde");
    // Only "fg" fits after "abcde" in 8 bytes, so the append stops at "abcdefg" and reports false.
    EXPECT_FALSE(appendText(buffer, sizeof buffer, "fgh"));
    EXPECT_STREQ(buffer, "abcdefg");
    // boundedLength stops counting at its limit, 3, although the text is 7 long.
    EXPECT_EQ(boundedLength(buffer, 3), 3u);
}
