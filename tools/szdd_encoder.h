// SZDD compression at the format's limit, for the build: an optimal parse, so that no valid
// SZDD file of the same content is shorter.
#pragma once
#include <stddef.h>
#include <vector>

// The whole SZDD file (header, mode "A", no recorded name character) of `size` bytes.
std::vector<unsigned char> szddCompress(const unsigned char* data, size_t size);

// For each position, the longest back-reference available there (0 when none reaches 3
// bytes), capped at 18 and at the end of the data, with the window position it copies from.
struct SzddMatch {
    unsigned length;
    unsigned from;
};
std::vector<SzddMatch> szddLongestMatches(const unsigned char* data, size_t size);
