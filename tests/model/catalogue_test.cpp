/*
 * Tests the setup's text catalogue: that the named texts, the licence and the country names expand
 * to their exact literals, that the country table pairs display and match names in stored order,
 * and that wide text narrowed into a code page stays whole. The texts and table are shared global
 * state. Tests that call releaseCatalogue, which empties the texts, call buildCatalogue before
 * they end, so later tests still see the full catalogue.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "model/catalogue.h"
#include "model/catalogue_texts.h"
#include "support/text.h"

TEST(Catalogue, TextsAreTheLiteralsByteForByte) {
    EXPECT_STREQ(txtYes.text(), "&Yes");
    EXPECT_STREQ(txtPathNotAccessible.text(),
                 "The given installation path cannot be accessed.  Please ensure that the path "
                 "is valid and that you have write permission to the specified directory.");
    EXPECT_STREQ(txtInstallComplete.text(),
                 "Installation complete. To start %1, go to the\r\nStart | %2 menu and select %3.");
    EXPECT_STREQ(txtCannotCopyInUse.text(),
                 "Unable to copy %1. Ensure that all instances of %2 are closed. If %2 isn't "
                 "running, we recommend a reboot before installing");
    EXPECT_STREQ(txtProxyIncomplete.text(),
                 "The %1 proxy settings are incomplete. If you choose any selection other than "
                 "\"None\" then you must provide both a host and a port.");
    EXPECT_STREQ(txtNoticeOldVersions.text(),
                 "Note: You must remove all previous versions of the Mossels from your system "
                 "before continuing with this installation.\r\n\r\n");
    EXPECT_STREQ(txtBack.text(), "< &Back");
    EXPECT_STREQ(txtConfirmCancel.text(), "Are you sure you wish to cancel the installation?");
}

TEST(Catalogue, LicenceIsPlainAsciiInCrLfLines) {
    std::string licence = txtLicence.text();
    EXPECT_GT(licence.size(), 6000u);
    // Counting starts at one because the last line has no line break, so 40 lines means 39 "\n"
    // characters, each of which must follow a "\r".
    int lines = 1;
    for (size_t i = 0; i < licence.size(); ++i) {
        unsigned char c = licence[i];
        EXPECT_LT(c, 0x80u);
        if (c == '\n') {
            ++lines;
            // This guards the read of licence[i - 1], so a "\n" at index 0 stops the test instead
            // of reading before the string.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(licence[i - 1], '\r');
        }
    }
    EXPECT_EQ(lines, 40);
    EXPECT_NE(licence.find("\r\n\r\n"), std::string::npos);  // paragraphs
}

TEST(Catalogue, CountryTableHoldsOtherThenTheCountriesInStoredOrder) {
    EXPECT_STREQ(countryTable[0].displayName, "Other");
    EXPECT_STREQ(countryTable[0].matchName, "Other");
    EXPECT_STREQ(countryTable[1].displayName, "Afghanistan");
    EXPECT_STREQ(countryTable[236].displayName, "Zimbabwe");
    // "Guinea" must come straight after "Guinea-Bissau", which is not sorted order, so this proves
    // the table keeps the stored order.
    int guineaBissau = 0, guinea = 0, usa = 0;
    for (int r = 0; r < kCountryRows; ++r) {
        ASSERT_NE(countryTable[r].displayName, nullptr);
        ASSERT_NE(countryTable[r].matchName, nullptr);
        std::string display = countryTable[r].displayName;
        if (display == "Guinea-Bissau") guineaBissau = r;
        if (display == "Guinea") guinea = r;
        if (display == "United States of America") {
            usa = r;
            EXPECT_STREQ(countryTable[r].matchName, "United States");
        } else {
            // Only the "United States of America" row has a shorter match name; every other row
            // matches on its display name.
            EXPECT_EQ(display, countryTable[r].matchName) << "row " << r;
        }
        if (r > 0) {
            // This compares pointers, not strings: row r shows txtCountries[r - 1] itself, offset
            // by one for the "Other" row.
            EXPECT_EQ(countryTable[r].displayName, txtCountries[r - 1].text());
        }
    }
    EXPECT_EQ(guinea, guineaBissau + 1);
    EXPECT_EQ(usa, 222);
}

TEST(Catalogue, CharactersTheCodePageCannotShowBecomeStars) {
    // "\xe9" is e-acute in Windows-1252. Converted into the ANSI code page it is either
    // kept (Western code pages) or shown as "*"; never anything else.
    SetupString s;
    s.build("caf\xe9!");
    std::string text = s.text();
    // Both results are accepted because the outcome depends on the machine's ANSI code page.
    EXPECT_TRUE(text == "caf\xe9!" || text == "caf*!") << text;
    s.release();
    EXPECT_STREQ(s.text(), "");
}

TEST(Catalogue, WithoutTheSourceCodePageHighBytesBecomeStars) {
    SetupString s;
    s.build("a\x80z\xff.", 65000 + 999);  // a code page that does not exist
    // ASCII bytes pass through unchanged and each high byte becomes "*", so "a\x80z\xff." gives
    // "a*z*.".
    EXPECT_STREQ(s.text(), "a*z*.");
    s.release();
}

// Every text is stored SZDD-compressed and expanded at start: each comes out as the source's
// literal (Wine's ANSI code page is 1252, so no conversion), in its own entry.
TEST(Catalogue, CompressedTextsExpandToTheLiterals) {
    struct Named {
        const SetupString* entry;
        const char* name;
    };
// Each CATALOGUE_TEXT line of the .inc becomes an initializer holding the entry's address and its
// name as a string, so a failure names the text.
#define CATALOGUE_TEXT(entry, literal) {&entry, #entry},
    const Named named[] = {
#include "model/catalogue_texts.inc"
    };
#undef CATALOGUE_TEXT
    // This checks that the .inc and kNamedTextCount list the same number of texts before the loop
    // indexes both arrays.
    ASSERT_EQ(sizeof named / sizeof named[0], size_t(kNamedTextCount));
    for (int i = 0; i < kNamedTextCount; ++i)
        EXPECT_STREQ(named[i].entry->text(), kNamedTextLiterals[i]) << named[i].name;
    EXPECT_STREQ(txtLicence.text(), kLicence);
    for (int i = 0; i < kCountryCount; ++i) {
        EXPECT_STREQ(txtCountries[i].text(), kCountryNames[i]) << i;
        EXPECT_EQ(countryTable[i + 1].displayName, txtCountries[i].text()) << i;
    }
    // The table's match names point into the expanded texts, also after a rebuild.
    releaseCatalogue();
    buildCatalogue();
    EXPECT_STREQ(countryTable[1].matchName, "Afghanistan");
    EXPECT_STREQ(countryTable[kCountryCount].matchName, "Zimbabwe");
    EXPECT_STREQ(txtLicence.text(), kLicence);
}

TEST(Catalogue, RebuildKeepsTheTextsAndTheTable) {
    releaseCatalogue();
    EXPECT_STREQ(txtYes.text(), "");
    buildCatalogue();
    EXPECT_STREQ(txtYes.text(), "&Yes");
    EXPECT_EQ(countryTable[0].displayName, txtCountryOther.text());
}

TEST(Catalogue, EveryTargetCodePageGivesTheWholeText) {
    // The UTF-8 code page refuses the flags and default character the others take; the text
    // must come out whole there too, and "*" where a code page lacks a character.
    const wchar_t wide[] = {L'c', L'a', L'f', 0x00E9, L' ', 0x4E2D, L'!', 0};
    struct Case {
        unsigned codePage;
        const char* expected;
    } cases[] = {
        {CP_UTF8, "caf\xc3\xa9 \xe4\xb8\xad!"},
        {1252, "caf\xe9 *!"},
        {437, "caf\x82 *!"},
    };
    for (const Case& c : cases) {
        char* text = narrowed(wide, c.codePage);
        ASSERT_NE(text, nullptr) << c.codePage;
        EXPECT_STREQ(text, c.expected) << c.codePage;
        // narrowed returns heap memory that the caller frees with heapFree.
        heapFree(text);
    }
}
