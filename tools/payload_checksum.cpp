// Build-time: the checksum setup.exe verifies before its first window, over the packed
// payload files in the order of their resource ids.
//   payload_checksum output.crc first.sz_ [more.sz_ ...]
// Writes the CRC-32 as four bytes, least significant first.
#include <stdio.h>

#include <vector>

#include "payload/checksum.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: payload_checksum output.crc input...\n");
        return 2;
    }
    uint32_t crc = 0;
    std::vector<unsigned char> block(1 << 16);
    for (int i = 2; i < argc; ++i) {
        FILE* in = fopen(argv[i], "rb");
        if (!in) {
            perror(argv[i]);
            return 1;
        }
        size_t got;
        while ((got = fread(block.data(), 1, block.size(), in)) > 0) crc = crc32Update(crc, block.data(), got);
        bool failed = ferror(in);
        fclose(in);
        if (failed) {
            perror(argv[i]);
            return 1;
        }
    }
    const unsigned char bytes[4] = {static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8),
                                    static_cast<unsigned char>(crc >> 16), static_cast<unsigned char>(crc >> 24)};
    FILE* out = fopen(argv[1], "wb");
    if (!out || fwrite(bytes, 1, 4, out) != 4 || fclose(out) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
