// Checks the headers of a BMP file and works out what loading it reads and writes. The
// file may come from anywhere (the companion bitmap lies beside the installer), so every
// size is checked against the file and against the pixel memory it will be read into.
// Pure: no system calls.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    kBitmapFileHeaderSize = 14,
    kBitmapInfoHeaderSize = 40,
    kBitmapHeadersSize = kBitmapFileHeaderSize + kBitmapInfoHeaderSize,
};
enum : uint32_t {
    kMaxBitmapDimension = 16384,      // pixels, either way
    kMaxBitmapBytes = 64u << 20,      // pixel memory of one bitmap
    kMaxBitmapInfoHeaderSize = 1024,  // larger headers than the 40-byte one are skipped
};

struct BitmapLayout {
    int32_t width;
    int32_t height;               // negative: rows stored top-down
    uint16_t bitCount;
    uint32_t infoHeaderSize;      // as stored; the bitmap is described with 40 bytes of it
    uint32_t colourCount;         // colour-table entries that follow the info header
    uint32_t colourTableOffset;   // file offset of the colour table
    uint32_t sectionSize;         // pixel memory of a bitmap of this shape, rows padded to 4
    uint32_t imageSize;           // pixel bytes to read; never more than sectionSize
    uint32_t pixelOffset;         // file offset of the pixel data
};

// `headers` holds the first `length` bytes of a file of `fileSize` bytes (the 14-byte file
// header and the 40-byte info header are needed). Accepts uncompressed bitmaps of 1, 4, 8,
// 16, 24 or 32 bits per pixel, bottom-up or top-down. Refuses: a type other than "BM", the
// 12-byte core header and other unknown header sizes, a width or height of zero, negative
// widths, dimensions over kMaxBitmapDimension or pixel memory over kMaxBitmapBytes, other
// plane counts, depths or compressions, more colours than the depth allows (256 at most
// for the optional table of deeper bitmaps), an image size larger than the pixel memory,
// and a data offset beyond the end of the file.
bool planBitmapLoad(const unsigned char* headers, size_t length, uint64_t fileSize,
                    BitmapLayout* layout);
