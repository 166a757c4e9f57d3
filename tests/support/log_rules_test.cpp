/*
 * Checks ordinaryFinalPath, which drops the "\\?\" prefix from a reported final path and turns
 * "\\?\UNC\" into "\\", matching the prefix case-sensitively. A result that does not fit is
 * refused and the buffer left empty, never cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/log_rules.h"

TEST(FinalPath, TheSystemsPrefixGivesWayToTheOrdinaryForm) {
    struct Case { const char16_t* reported; const char16_t* ordinary; };
    const Case cases[] = {
        {u"\\\\?\\C:\\logs\\setup.log", u"C:\\logs\\setup.log"},
        {u"\\\\?\\UNC\\server\\share\\setup.log", u"\\\\server\\share\\setup.log"},
        {u"C:\\logs\\setup.log", u"C:\\logs\\setup.log"},
        {u"\\\\?\\", u""},
        {u"\\\\?C:\\x", u"\\\\?C:\\x"},           // no prefix without its closing separator
        {u"\\\\?\\unc\\server\\x", u"unc\\server\\x"},  // the prefix's letter case counts
        {u"", u""},
    };
    for (const Case& c : cases) {
        char16_t buffer[64];
        ASSERT_TRUE(ordinaryFinalPath(c.reported, buffer, 64));
        // The case's index is printed through pointer subtraction, since the texts are UTF-16.
        EXPECT_TRUE(std::u16string(buffer) == c.ordinary) << (&c - cases);
    }
}

TEST(FinalPath, AFormThatDoesNotFitIsRefusedNeverCut) {
    char16_t buffer[8];
    EXPECT_TRUE(ordinaryFinalPath(u"\\\\?\\C:\\abcd", buffer, 8));  // 7 units and the end
    EXPECT_TRUE(std::u16string(buffer) == u"C:\\abcd");
    EXPECT_FALSE(ordinaryFinalPath(u"\\\\?\\C:\\abcde", buffer, 8));
    EXPECT_EQ(buffer[0], 0);
    // "\\s\share" is 9 units and its end makes 10, more than the 8 available.
    EXPECT_FALSE(ordinaryFinalPath(u"\\\\?\\UNC\\s\\share", buffer, 8));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_FALSE(ordinaryFinalPath(u"x", buffer, 0));
    // "\\" and its end need 3 units, one more than the capacity of 2.
    EXPECT_FALSE(ordinaryFinalPath(u"\\\\?\\UNC\\", buffer, 2));
}
