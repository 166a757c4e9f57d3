#include "tests/payload/szdd_reference.h"
#include "payload/szdd.h"
#include <stdint.h>

namespace {

// The decoder's view as one stream: 4096 spaces (the initial window), then the data. Byte t
// of the stream sits at window position (t + 4080) mod 4096, and when byte t is written the
// window holds exactly stream bytes t - 4096 .. t - 1, so a back-reference is an LZ77 copy
// from a distance of 1 to 4096 within this stream.
const size_t kPrefix = kSzddWindowSize;

unsigned hash3(const unsigned char* p, unsigned bits)
{
    uint32_t key = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    return (key * 2654435761u) >> (32 - bits);
}

}  // namespace

namespace szddreference {

std::vector<SzddMatch> longestMatches(const unsigned char* data, size_t size)
{
    std::vector<unsigned char> stream(kPrefix + size, ' ');
    for (size_t i = 0; i < size; ++i)
        stream[kPrefix + i] = data[i];
    const size_t total = stream.size();
    // Hash chains over every stream position that starts three bytes; every candidate
    // within the window is examined (stopping only at the longest possible length), so the
    // result is exact, not a heuristic.
    unsigned bits = 12;  // about one bucket per position, small inputs stay cheap
    while (bits < 20 && (size_t(1) << bits) < total)
        ++bits;
    std::vector<int32_t> head(size_t(1) << bits, -1);
    std::vector<int32_t> previous(total, -1);
    std::vector<SzddMatch> matches(size, SzddMatch{0, 0});
    for (size_t t = 0; t + 2 < total; ++t) {
        unsigned h = hash3(&stream[t], bits);
        if (t >= kPrefix) {
            size_t limit = total - t < kSzddMaxMatch ? total - t : size_t(kSzddMaxMatch);
            unsigned best = 0;
            size_t bestSource = 0;
            for (int32_t c = head[h]; c >= 0 && t - size_t(c) <= kSzddWindowSize;
                 c = previous[size_t(c)]) {
                size_t n = 0;
                while (n < limit && stream[size_t(c) + n] == stream[t + n])
                    ++n;
                if (n > best) {
                    best = unsigned(n);
                    bestSource = size_t(c);
                    if (n == limit)
                        break;
                }
            }
            if (best >= kSzddMinMatch)
                matches[t - kPrefix] =
                    SzddMatch{best, unsigned((bestSource + kSzddWindowStart) % kSzddWindowSize)};
        }
        previous[t] = head[h];
        head[h] = int32_t(t);
    }
    return matches;
}

std::vector<unsigned char> compress(const unsigned char* data, size_t size)
{
    std::vector<SzddMatch> matches = longestMatches(data, size);

    // cost[i * 8 + k]: fewest bytes that encode data[i..] when k items of the current group
    // are already used (k = 0: the next item opens a group and pays for its flag byte).
    // Every reference length from 3 up to the longest is available, since a shorter copy
    // from the same place is a prefix of the longer one.
    std::vector<uint32_t> cost((size + 1) * 8, 0);
    std::vector<unsigned char> choice(size * 8, 0);  // 1: literal, else reference length
    for (size_t i = size; i-- > 0;) {
        for (unsigned k = 0; k < 8; ++k) {
            unsigned next = (k + 1) & 7;
            uint32_t flagByte = k == 0 ? 1 : 0;
            uint32_t best = flagByte + 1 + cost[(i + 1) * 8 + next];
            unsigned pick = 1;
            for (unsigned length = kSzddMinMatch; length <= matches[i].length; ++length) {
                uint32_t c = flagByte + 2 + cost[(i + length) * 8 + next];
                if (c <= best) {  // ties go to the longer reference: fewer items to decode
                    best = c;
                    pick = length;
                }
            }
            cost[i * 8 + k] = best;
            choice[i * 8 + k] = static_cast<unsigned char>(pick);
        }
    }

    std::vector<unsigned char> out(kSzddMagic, kSzddMagic + 8);
    out.push_back('A');
    out.push_back(0);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(uint64_t(size) >> shift));
    out.reserve(kSzddHeaderSize + cost[0]);
    size_t flagAt = 0;
    unsigned k = 0;
    for (size_t i = 0; i < size;) {
        if (k == 0) {
            flagAt = out.size();
            out.push_back(0);
        }
        unsigned pick = choice[i * 8 + k];
        if (pick == 1) {
            out[flagAt] |= static_cast<unsigned char>(1u << k);
            out.push_back(data[i]);
            i += 1;
        } else {
            unsigned from = matches[i].from;
            out.push_back(static_cast<unsigned char>(from & 0xFF));
            out.push_back(static_cast<unsigned char>((from >> 8) << 4 | (pick - kSzddMinMatch)));
            i += pick;
        }
        k = (k + 1) & 7;
    }
    return out;
}

}  // namespace szddreference
