// The build's first SZDD encoder, kept as the reference its successor must match byte for
// byte: longest matches by hash chains over the whole input, then the optimal parse from the
// end with a cost and a choice for every position and state. Simple and plainly exact, but
// about 50 bytes of memory per input byte.
#pragma once
#include <stddef.h>
#include <vector>
#include "tools/szdd_encoder.h"

namespace szddreference {

std::vector<SzddMatch> longestMatches(const unsigned char* data, size_t size);
std::vector<unsigned char> compress(const unsigned char* data, size_t size);

}  // namespace szddreference
