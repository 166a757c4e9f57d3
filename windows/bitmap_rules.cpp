/*
 * Checks the headers of a BMP file before anything is allocated, and works out where its parts lie
 * and how big they are. planBitmapLoad reads the little-endian fields of the file header and the
 * info header from one buffer. It refuses sizes, dimensions, formats and offsets outside the
 * limits. It then fills a BitmapLayout, which the loader uses to size the description and the
 * pixel read.
 */
#include "windows/bitmap_rules.h"

static uint32_t readU16(const unsigned char* p) { return p[0] | (p[1] << 8); }

static uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

static int32_t readS32(const unsigned char* p) {
    uint32_t u = readU32(p);
    // Avoids an implementation-defined conversion: 0xFFFFFFFF gives ~u = 0, so the result is -1;
    // 0x80000000 gives -0x7FFFFFFF - 1, the smallest int32_t.
    return u <= 0x7FFFFFFFu ? static_cast<int32_t>(u) : -static_cast<int32_t>(~u) - 1;
}

bool planBitmapLoad(const unsigned char* headers, size_t length, uint64_t fileSize,
                    BitmapLayout* layout) {
    if (!headers || length < kBitmapHeadersSize || fileSize < kBitmapHeadersSize) return false;
    if (headers[0] != 'B' || headers[1] != 'M') return false;
    const uint32_t dataOffset = readU32(headers + 10);
    const unsigned char* info = headers + kBitmapFileHeaderSize;
    const uint32_t infoSize = readU32(info);
    const int32_t width = readS32(info + 4);
    const int32_t height = readS32(info + 8);
    const uint32_t planes = readU16(info + 12);
    const uint32_t bitCount = readU16(info + 14);
    const uint32_t compression = readU32(info + 16);
    const uint32_t storedImageSize = readU32(info + 20);
    const uint32_t coloursUsed = readU32(info + 32);

    // The 12-byte core header has another layout; smaller sizes are no header at all.
    if (infoSize < kBitmapInfoHeaderSize || infoSize > kMaxBitmapInfoHeaderSize) return false;
    if (kBitmapFileHeaderSize + static_cast<uint64_t>(infoSize) > fileSize) return false;
    // A negative height means rows stored top-down and is held to the same limit as a positive
    // one; the width must be positive.
    if (width <= 0 || height == 0 || height < -static_cast<int32_t>(kMaxBitmapDimension) ||
        width > static_cast<int32_t>(kMaxBitmapDimension) ||
        height > static_cast<int32_t>(kMaxBitmapDimension))
        return false;
    if (planes != 1 || compression != 0) return false;  // only uncompressed pixels
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return false;

    const uint64_t rows = height < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(height))
                                     : static_cast<uint64_t>(height);
    // Rows are padded to whole 4-byte words, computed in 64 bits so the product cannot overflow.
    // For example, 5 pixels at 24 bits give (120 + 31) / 32 * 4 = 16 bytes.
    const uint64_t stride = (static_cast<uint64_t>(bitCount) * static_cast<uint64_t>(width) + 31) / 32 * 4;
    const uint64_t sectionSize = stride * rows;
    if (sectionSize > kMaxBitmapBytes) return false;

    uint32_t colourCount = coloursUsed;
    if (bitCount <= 8) {
        const uint32_t allowed = 1u << bitCount;
        // Zero entries means the full table for the depth: 256 at 8 bits, 2 at 1 bit.
        if (colourCount == 0) colourCount = allowed;
        if (colourCount > allowed) return false;
    } else if (colourCount > 256) {
        return false;  // an optional table of display colours, not a palette of the pixels
    }

    // A stored size of zero stands for the whole section; a larger stored size is refused, so the
    // pixel read fits the section.
    const uint32_t imageSize = storedImageSize != 0 ? storedImageSize : static_cast<uint32_t>(sectionSize);
    if (imageSize > sectionSize) return false;
    if (dataOffset > fileSize) return false;

    // The colour table starts right after the info header, whatever its declared size: 14 + 40 =
    // 54 for the plain header.
    const uint32_t tableOffset = kBitmapFileHeaderSize + infoSize;
    layout->width = width;
    layout->height = height;
    layout->bitCount = static_cast<uint16_t>(bitCount);
    layout->infoHeaderSize = infoSize;
    layout->colourCount = colourCount;
    layout->colourTableOffset = tableOffset;
    layout->sectionSize = static_cast<uint32_t>(sectionSize);
    layout->imageSize = imageSize;
    // Without an offset the pixels follow the colour table.
    layout->pixelOffset = dataOffset != 0 ? dataOffset : tableOffset + 4 * colourCount;
    return true;
}
