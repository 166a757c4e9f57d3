// The choice of the default country: which country list entry best matches the country
// name the locale or an earlier installation gave. Pure: the character rules are passed in.
#pragma once
#include <stddef.h>

typedef char (*UpperCaseFn)(char c);
typedef bool (*IsLetterFn)(char c);

// Position of the best entry of `matchNames`, or 0 when none is acceptable. An entry is
// accepted when it matches the country (case ignored) for longer than every earlier accepted
// one and either both names end there or the matched part holds a character that is not a
// letter. `country` is read for at most `countryCapacity` bytes.
size_t bestCountryMatch(const char* const* matchNames, size_t count, const char* country,
                        size_t countryCapacity, UpperCaseFn upper, IsLetterFn isLetter);
