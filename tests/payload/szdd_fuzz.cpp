// Fuzzes the SZDD decoder with arbitrary files fed in arbitrary pieces, and round-trips
// arbitrary data through the build's encoder, which must write the same bytes as the former
// whole-input encoder.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "payload/szdd.h"
#include "tools/szdd_encoder.h"
#include "tests/payload/szdd_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A real header is rare in random data: without one, two bytes give the length.
    uint32_t length = 0;
    size_t bodyAt = kSzddHeaderSize;
    if (!parseSzddHeader(data, size, &length) && size >= 2) {
        length = data[0] | uint32_t(data[1]) << 8;
        bodyAt = 2;
    }
    if (size >= bodyAt) {
        // Whole, then in pieces whose sizes come from the data: the same bytes either way.
        const uint32_t kMax = 1 << 20;
        uint32_t kept = length < kMax ? length : kMax;
        std::vector<unsigned char> whole(kept), pieces;
        SzddDecoder a(length);
        size_t used = 0;
        size_t n = a.decode(data + bodyAt, size - bodyAt, &used, whole.data(),
                            whole.size());
        if (used > size - bodyAt || n > kept)
            abort();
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

    std::vector<unsigned char> packed = szddCompress(data, size);
    std::vector<unsigned char> out(size + 1);
    if (!expandSzddBuffer(packed.data(), packed.size(), out.data(), out.size(), &length) ||
        length != size || memcmp(out.data(), data, size) != 0)
        abort();
    if (packed != szddreference::compress(data, size))
        abort();
    return 0;
}
