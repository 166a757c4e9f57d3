/*
 * Scans every entry, measuring its case-blind common prefix with the country and keeping the first
 * entry that reaches each new longest accepted prefix.
 */
#include "wizard/country_match.h"

#include "support/bytes.h"

size_t bestCountryMatch(const char* const* matchNames, size_t count, const char* country,
                        size_t countryCapacity, UpperCaseFn upper, IsLetterFn isLetter) {
    size_t countryLength = boundedLength(country, countryCapacity);
    size_t best = 0, bestLength = 0;
    for (size_t i = 0; i < count; ++i) {
        const char* name = matchNames[i];
        size_t j = 0;
        bool spansNonLetter = false;
        while (name[j] != '\0' && j < countryLength && upper(name[j]) == upper(country[j])) {
            if (!isLetter(name[j])) spansNonLetter = true;
            ++j;
        }
        bool whole = name[j] == '\0' && j == countryLength;
        // With the name "United Kingdom" and the country "UNITED STATES", the seven matched
        // characters "UNITED " hold a space, so the entry is accepted though neither name ends
        // there.
        if (j > bestLength && (whole || spansNonLetter)) {
            best = i;
            bestLength = j;
        }
    }
    return best;
}
