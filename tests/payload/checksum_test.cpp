// The payload checksum against published CRC-32 values and a bit-at-a-time reference, over
// every length, alignment and split point where the eight-byte steps could go wrong.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "payload/checksum.h"

namespace {

// The definition, one bit at a time.
uint32_t referenceCrc(const unsigned char* p, size_t size) {
    // CRC-32 starts from all ones and inverts the result. For each bit it shifts right and XORs in
    // the reflected polynomial when the bit shifted out was set.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c ^= p[i];
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

// A fixed-seed linear congruential generator, so every run tests the same bytes. Each byte is bits
// 23 to 30 of the state, because the low bits of such a generator repeat quickly.
std::vector<unsigned char> pseudoRandomBytes(size_t size) {
    std::vector<unsigned char> bytes(size);
    uint32_t state = 0x12345678u;
    for (unsigned char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 23);
    }
    return bytes;
}

TEST(Checksum, PublishedValues) {
    const struct {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"abc", 0x352441C2u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {"message digest", 0x20159D7Fu},
    };
    // Starting value 0 is the CRC of no bytes, so passing 0 checksums the buffer on its own.
    for (const auto& c : cases)
        EXPECT_EQ(crc32Update(0, c.text, strlen(c.text)), c.crc) << '"' << c.text << '"';
    const unsigned char zeros[32] = {};
    EXPECT_EQ(crc32Update(0, zeros, sizeof zeros), 0x190A55ADu);
    unsigned char ones[32];
    memset(ones, 0xFF, sizeof ones);
    EXPECT_EQ(crc32Update(0, ones, sizeof ones), 0xFF6CAB0Bu);
}

// Offsets 0 to 7 cover every position relative to an eight-byte boundary. Sizes run to the end of
// the 300 bytes, so every head and tail left around the wide steps is compared with the bit-by-bit
// reference.
TEST(Checksum, EveryLengthAndAlignmentMatchesTheReference) {
    std::vector<unsigned char> bytes = pseudoRandomBytes(300);
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t size = 0; size + offset <= bytes.size(); ++size)
            ASSERT_EQ(crc32Update(0, bytes.data() + offset, size),
                      referenceCrc(bytes.data() + offset, size))
                << "offset " << offset << " size " << size;
}

// crc32Update continues from a finished CRC, so feeding the first part's result back in must give
// the whole buffer's CRC. This holds for every split, including an empty first or second part.
TEST(Checksum, ChainingEqualsTheWhole) {
    std::vector<unsigned char> bytes = pseudoRandomBytes(100);
    uint32_t whole = crc32Update(0, bytes.data(), bytes.size());
    for (size_t split = 0; split <= bytes.size(); ++split) {
        uint32_t first = crc32Update(0, bytes.data(), split);
        EXPECT_EQ(crc32Update(first, bytes.data() + split, bytes.size() - split), whole)
            << "split at " << split;
    }
}

TEST(Checksum, EveryFlippedBitOrFourBytesAreSeen) {
    std::vector<unsigned char> bytes = pseudoRandomBytes(4096);
    uint32_t good = crc32Update(0, bytes.data(), bytes.size());
    // Each flip is undone after its check so the next case starts from the good buffer. Steps of
    // 61 and 97 sample the 4096 bytes at varied alignments.
    for (size_t i = 0; i < bytes.size(); i += 61) {
        for (int bit = 0; bit < 8; ++bit) {
            bytes[i] ^= static_cast<unsigned char>(1u << bit);
            EXPECT_NE(crc32Update(0, bytes.data(), bytes.size()), good) << i << ":" << bit;
            bytes[i] ^= static_cast<unsigned char>(1u << bit);
        }
    }
    for (size_t i = 0; i + 4 <= bytes.size(); i += 97) {
        for (size_t k = 0; k < 4; ++k) bytes[i + k] ^= 0xFF;
        EXPECT_NE(crc32Update(0, bytes.data(), bytes.size()), good) << i;
        for (size_t k = 0; k < 4; ++k) bytes[i + k] ^= 0xFF;
    }
}

// The CRC of "123456789", stored least significant byte first.
TEST(Checksum, StoredBytesAreLeastSignificantFirst) {
    const unsigned char stored[4] = {0x26, 0x39, 0xF4, 0xCB};
    EXPECT_EQ(readChecksum(stored), 0xCBF43926u);
}

}  // namespace
