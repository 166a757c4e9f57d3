// BMP files made in the tests, and the table of hostile headers that every loader must
// refuse. No system headers: used by the native and the Wine tests alike.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// The header fields that bmpBytes writes. The defaults describe a 1 x 1, 24-bit image with the
// 40-byte info header, type "BM", and zero offsets and sizes; each case changes only what it
// needs.
struct BmpFields {
    char type[2] = {'B', 'M'};
    uint32_t fileSize = 0;  // the field only; the real size is the vector's
    uint32_t dataOffset = 0;
    uint32_t infoSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t coloursUsed = 0;
};

// Writes the low 16 bits of v little-endian at b[at] and b[at+1]. The caller keeps both indices
// inside b, as bmpBytes does by sizing its buffer to at least 54 bytes.
inline void putU16(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
// Little-endian, low byte first: v = 0x12345678 is stored as 78 56 34 12.
inline void putU32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// The 54 header bytes, padded with `filler(i)` bytes up to `total` bytes.
inline std::vector<unsigned char> bmpBytes(const BmpFields& f, size_t total,
                                           unsigned char (*filler)(size_t) = nullptr) {
    // The buffer is at least 54 bytes, so every header write below lands inside it even when total
    // is smaller. The resize at the end then cuts the file short.
    std::vector<unsigned char> b(total < 54 ? 54 : total, 0);
    // Bytes after the header come from filler. Without a filler they are the low byte of i * 7:
    // byte 54 gets 378 & 0xFF = 122.
    for (size_t i = 54; i < b.size(); ++i) b[i] = filler ? filler(i) : static_cast<unsigned char>(i * 7);
    b[0] = f.type[0];
    b[1] = f.type[1];
    putU32(b, 2, f.fileSize);
    putU32(b, 10, f.dataOffset);
    putU32(b, 14, f.infoSize);
    // Width and height are stored as their two's-complement bits, so a width of -120 is written as
    // 0xFFFFFF88.
    putU32(b, 18, static_cast<uint32_t>(f.width));
    putU32(b, 22, static_cast<uint32_t>(f.height));
    putU16(b, 26, f.planes);
    putU16(b, 28, f.bitCount);
    putU32(b, 30, f.compression);
    putU32(b, 34, f.imageSize);
    // Bytes 38 to 45 and 50 to 53 are never written and stay zero.
    putU32(b, 46, f.coloursUsed);
    // Only now is the file cut to total: 14 keeps the file header alone, and 0 leaves an empty
    // vector.
    b.resize(total);
    return b;
}

// The wizard bitmap's form: 120 x 228, 8 bits per pixel, colours-used and image size 0.
inline BmpFields wizardFields() {
    // The offset 1078 is the 54 header bytes plus 256 four-byte palette entries. The pixel data of
    // 27360 bytes is 120 rows' worth of 228... that is, 228 rows of 120 bytes, a width already a
    // multiple of 4, so rows carry no padding.
    BmpFields f;
    f.width = 120;
    f.height = 228;
    f.bitCount = 8;
    f.dataOffset = 1078;
    f.fileSize = 1078 + 27360;
    return f;
}

// One refused input: a label for the failure message and the complete file bytes.
struct HostileBmp {
    std::string what;
    std::vector<unsigned char> bytes;
};

inline std::vector<HostileBmp> hostileBitmaps() {
    std::vector<HostileBmp> cases;
    // Each case starts from the wizard's fields and applies one change. The file is built at total
    // bytes, which by default is the full 28438-byte size, so only the named field is wrong.
    auto add = [&](const std::string& what, void (*change)(BmpFields&), size_t total = 1078 + 27360) {
        BmpFields f = wizardFields();
        change(f);
        cases.push_back({what, bmpBytes(f, total)});
    };
    add("type MB", [](BmpFields& f) { f.type[0] = 'M'; f.type[1] = 'B'; });
    add("type bm", [](BmpFields& f) { f.type[0] = 'b'; f.type[1] = 'm'; });
    add("12-byte core header", [](BmpFields& f) { f.infoSize = 12; });
    add("info header of 39 bytes", [](BmpFields& f) { f.infoSize = 39; });
    add("info header of 0 bytes", [](BmpFields& f) { f.infoSize = 0; });
    add("info header of 4 GiB", [](BmpFields& f) { f.infoSize = 0xFFFFFFF0u; });
    // An info header claiming 1000 bytes inside a file of only 600.
    add("info header beyond the file", [](BmpFields& f) { f.infoSize = 1000; }, 600);
    add("zero width", [](BmpFields& f) { f.width = 0; });
    add("negative width", [](BmpFields& f) { f.width = -120; });
    add("zero height", [](BmpFields& f) { f.height = 0; });
    add("most negative height", [](BmpFields& f) { f.height = INT32_MIN; });
    add("width 100000", [](BmpFields& f) { f.width = 100000; });
    add("height 2^31-1", [](BmpFields& f) { f.height = INT32_MAX; });
    add("top-down height -100000", [](BmpFields& f) { f.height = -100000; });
    // Stride is width times 4 bytes: 0x40000000 * 4 = 2^32, which is 0 in 32 bits.
    add("stride overflowing 32 bits", [](BmpFields& f) { f.width = 0x40000000; f.bitCount = 32; });
    add("16384 x 16384 x 32: 1 GiB of pixels", [](BmpFields& f) { f.width = f.height = 16384; f.bitCount = 32; });
    add("zero planes", [](BmpFields& f) { f.planes = 0; });
    add("two planes", [](BmpFields& f) { f.planes = 2; });
    add("0 bits per pixel", [](BmpFields& f) { f.bitCount = 0; });
    add("7 bits per pixel", [](BmpFields& f) { f.bitCount = 7; });
    add("64 bits per pixel", [](BmpFields& f) { f.bitCount = 64; });
    add("65535 bits per pixel", [](BmpFields& f) { f.bitCount = 0xFFFF; });
    add("RLE8 compression", [](BmpFields& f) { f.compression = 1; });
    add("bit-field compression", [](BmpFields& f) { f.compression = 3; f.bitCount = 32; });
    add("JPEG compression", [](BmpFields& f) { f.compression = 4; });
    add("257 colours at 8 bits", [](BmpFields& f) { f.coloursUsed = 257; });
    add("3 colours at 1 bit", [](BmpFields& f) { f.coloursUsed = 3; f.bitCount = 1; });
    add("17 colours at 4 bits", [](BmpFields& f) { f.coloursUsed = 17; f.bitCount = 4; });
    // At 4 bytes per palette entry, 0x40000001 entries need 2^32 + 4 bytes, which wraps to 4 in 32
    // bits.
    add("2^30+1 colours: the table size wraps", [](BmpFields& f) { f.coloursUsed = 0x40000001u; });
    add("2^32-1 colours", [](BmpFields& f) { f.coloursUsed = 0xFFFFFFFFu; });
    add("300 colours at 24 bits", [](BmpFields& f) { f.coloursUsed = 300; f.bitCount = 24; });
    // The real pixel data is 27360 bytes.
    add("image size one byte over the pixels", [](BmpFields& f) { f.imageSize = 27361; });
    add("image size 4 GiB", [](BmpFields& f) { f.imageSize = 0xFFFFFFFFu; });
    add("data offset beyond the file", [](BmpFields& f) { f.dataOffset = 1078 + 27360 + 1; });
    add("data offset 4 GiB", [](BmpFields& f) { f.dataOffset = 0xFFFFFFFFu; });
    // The header fields are intact, but cutting to 40 bytes keeps the 14-byte file header and only
    // 26 bytes of the info header.
    add("headers cut short", [](BmpFields&) {}, 40);
    add("file header only", [](BmpFields&) {}, 14);
    add("empty file", [](BmpFields&) {}, 0);
    return cases;
}
