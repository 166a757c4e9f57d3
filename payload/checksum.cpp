#include "payload/checksum.h"

namespace {

// Eight tables let the loop take eight bytes a step (slicing by eight): a publisher's payload
// may be a hundred megabytes, checked before the first window. Built on first use, so they
// cost no bytes in the file.
uint32_t table[8][256];
bool tableBuilt = false;

void buildTable() {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        table[0][i] = c;
    }
    for (int t = 1; t < 8; ++t)
        for (uint32_t i = 0; i < 256; ++i)
            table[t][i] = (table[t - 1][i] >> 8) ^ table[0][table[t - 1][i] & 0xFFu];
    tableBuilt = true;
}

}  // namespace

uint32_t readChecksum(const unsigned char bytes[4]) {
    return bytes[0] | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16 |
           static_cast<uint32_t>(bytes[3]) << 24;
}

uint32_t crc32Update(uint32_t crc, const void* data, size_t size) {
    if (!tableBuilt) buildTable();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t c = ~crc;
    for (; size >= 8; size -= 8, p += 8) {
        uint32_t low = c ^ readChecksum(p);
        uint32_t high = readChecksum(p + 4);
        c = table[7][low & 0xFFu] ^ table[6][(low >> 8) & 0xFFu] ^ table[5][(low >> 16) & 0xFFu] ^
            table[4][low >> 24] ^ table[3][high & 0xFFu] ^ table[2][(high >> 8) & 0xFFu] ^
            table[1][(high >> 16) & 0xFFu] ^ table[0][high >> 24];
    }
    for (; size > 0; --size) c = table[0][(c ^ *p++) & 0xFFu] ^ (c >> 8);
    return ~c;
}
