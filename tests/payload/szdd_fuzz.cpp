// Fuzzes the SZDD decoder with arbitrary files fed in arbitrary pieces, and round-trips
// arbitrary data through the build's encoder, which must write the same bytes as the former
// whole-input encoder.
//
// Kept fast (thousands of runs a second) so that long runs reach millions of inputs: the
// output buffers are only as large as the input could ever expand to, and the optimal-parse
// encoders, whose cost grows with the input, round-trip the shorter inputs only (they are
// built without the sanitizers here; szdd_test runs them under them).
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "payload/szdd.h"
#include "tools/szdd_encoder.h"
#include "tests/payload/szdd_reference.h"

namespace {

// The most a body can expand to: a flag byte and eight back-references of the longest length,
// 17 bytes, give 8 * 18 bytes; a partial group gives less per byte.
size_t mostExpanded(size_t bodySize)
{
    return (bodySize / 17 + 1) * 8 * kSzddMaxMatch;
}

// Long enough for runs of spaces that reach into the window's initial spaces, repeats at
// every distance a short file has, and every group and flag-byte position.
const size_t kRoundTripMax = 512;

void decodeWholeAndInPieces(const uint8_t* data, size_t size)
{
    // A real header is rare in random data: without one, two bytes give the length.
    uint32_t length = 0;
    size_t bodyAt = kSzddHeaderSize;
    if (!parseSzddHeader(data, size, &length)) {
        if (size < 2)
            return;
        length = data[0] | uint32_t(data[1]) << 8;
        bodyAt = 2;
    }
    // Whole, then in pieces whose sizes come from the data: the same bytes either way. The
    // buffer has exactly the room the output may take, so the sanitizer sees any write past it.
    const size_t bound = mostExpanded(size - bodyAt);
    const size_t kept = length < bound ? length : bound;
    std::vector<unsigned char> whole(kept), pieces;
    SzddDecoder a(length);
    size_t used = 0;
    size_t n = a.decode(data + bodyAt, size - bodyAt, &used, whole.data(), whole.size());
    if (used > size - bodyAt || n > kept)
        abort();
    if (n == kept && kept < length) {
        // The bound is the format's limit: any output beyond it is a decoder fault.
        size_t more = 0;
        unsigned char extra[1];
        if (a.decode(data + bodyAt + used, size - bodyAt - used, &more, extra, 1) != 0)
            abort();
    }
    whole.resize(n);
    SzddDecoder b(length);
    size_t at = bodyAt;
    unsigned step = 1;
    unsigned char buffer[300];
    while (pieces.size() < whole.size()) {
        step = step * 33 + data[at % size];
        size_t offered = size - at < step % 40 + 1 ? size - at : step % 40 + 1;
        size_t got = b.decode(data + at, offered, &used, buffer, step % 300 + 1);
        if (used > offered)
            abort();
        at += used;
        pieces.insert(pieces.end(), buffer, buffer + got);
        if (got == 0 && used == 0)
            break;
    }
    pieces.resize(pieces.size() < whole.size() ? pieces.size() : whole.size());
    if (pieces != whole)
        abort();
}

void roundTrip(const uint8_t* data, size_t size)
{
    if (size > kRoundTripMax)
        return;
    std::vector<unsigned char> packed = szddCompress(data, size);
    std::vector<unsigned char> out(size + 1);
    uint32_t length = 0;
    if (!expandSzddBuffer(packed.data(), packed.size(), out.data(), out.size(), &length) ||
        length != size || memcmp(out.data(), data, size) != 0)
        abort();
    if (packed != szddreference::compress(data, size))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    decodeWholeAndInPieces(data, size);
    roundTrip(data, size);
    return 0;
}
