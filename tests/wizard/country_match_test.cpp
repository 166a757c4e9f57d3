#include <gtest/gtest.h>

#include <ctype.h>

#include "wizard/country_match.h"

namespace {

char upper(char c) { return static_cast<char>(toupper(static_cast<unsigned char>(c))); }
bool letter(char c) { return isalpha(static_cast<unsigned char>(c)) != 0; }

const char* const kNames[] = {
    "Other",       "Guinea",        "Guinea-Bissau", "Hong Kong", "Korea (North)",
    "Korea (Republic of)", "United States", "United Kingdom", "Niger", "Nigeria",
};
const size_t kCount = sizeof kNames / sizeof kNames[0];

size_t match(const char* country) {
    return bestCountryMatch(kNames, kCount, country, 1024, upper, letter);
}

}  // namespace

TEST(CountryMatch, Cases) {
    struct {
        const char* country;
        size_t expected;
    } cases[] = {
        {"United States", 6},
        {"united states", 6},          // case ignored
        {"Hong Kong S.A.R.", 3},       // a partial match spanning a space counts
        {"Korea", 0},                  // matches neither Korea entry as a whole word
        {"Guinea", 1},
        {"Guinea-Bissau", 2},          // the whole name beats the shorter whole match
        {"Nigeria", 9},                // not "Niger": a partial match of letters only
        {"Niger", 8},
        {"United", 0},                 // prefix of a name without a non-letter
        {"United Arab Emirates", 6},   // "United " spans a space: the first such entry
        {"", 0},
        {"Atlantis", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(match(c.country), c.expected) << c.country;
    }
}

TEST(CountryMatch, LongerAcceptedMatchWinsAndTiesKeepTheEarlier) {
    const char* const names[] = {"Other", "A b", "A bc", "A b"};
    EXPECT_EQ(bestCountryMatch(names, 4, "A bcd", 1024, upper, letter), 2u);
    EXPECT_EQ(bestCountryMatch(names, 4, "A b", 1024, upper, letter), 1u);
}

TEST(CountryMatch, CountryIsReadWithinItsCapacity) {
    char country[6] = {'N', 'i', 'g', 'e', 'r', 'x'};  // no terminator
    EXPECT_EQ(bestCountryMatch(kNames, kCount, country, 5, upper, letter), 8u);
}
