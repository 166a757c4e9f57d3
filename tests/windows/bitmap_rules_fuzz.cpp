// Fuzzes the header checks with whole files: whatever the bytes, an accepted layout must
// keep every read inside the file and the pixel memory, which the load below makes real
// under AddressSanitizer. Each input is tried as it is and laid (XOR) over a valid 8-bit
// header, so that mutations start from files that are accepted.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "windows/bitmap_rules.h"

static void loadInMemory(const uint8_t* data, size_t size) {
    BitmapLayout layout;
    if (!planBitmapLoad(data, size, size, &layout)) return;
    if (layout.imageSize > layout.sectionSize || layout.sectionSize > kMaxBitmapBytes ||
        layout.colourCount > 256 || layout.width <= 0 || layout.height == 0 ||
        layout.colourTableOffset < kBitmapHeadersSize || layout.colourTableOffset > size)
        abort();
    size_t tableBytes = 4 * static_cast<size_t>(layout.colourCount);
    unsigned char* description =
        static_cast<unsigned char*>(calloc(1, kBitmapInfoHeaderSize + tableBytes));
    memcpy(description, data + kBitmapFileHeaderSize, kBitmapInfoHeaderSize);
    size_t tableAvailable = size - layout.colourTableOffset;
    memcpy(description + kBitmapInfoHeaderSize, data + layout.colourTableOffset,
           tableBytes < tableAvailable ? tableBytes : tableAvailable);
    unsigned char* pixels = static_cast<unsigned char*>(calloc(1, layout.sectionSize));
    if (layout.pixelOffset < size) {
        size_t available = size - layout.pixelOffset;
        memcpy(pixels, data + layout.pixelOffset,
               layout.imageSize < available ? layout.imageSize : available);
    }
    free(pixels);
    free(description);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    loadInMemory(data, size);

    static const uint8_t kValid[kBitmapHeadersSize] = {
        'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // file header, no data offset
        40, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0,         // size, width, height
        1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0,            // planes, depth, compression, image size
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    size_t n = size < kBitmapHeadersSize ? kBitmapHeadersSize : size;
    uint8_t* file = static_cast<uint8_t*>(malloc(n));
    memcpy(file, kValid, kBitmapHeadersSize);
    for (size_t i = 0; i < size; ++i) {
        if (i < kBitmapHeadersSize)
            file[i] ^= data[i];
        else
            file[i] = data[i];
    }
    loadInMemory(file, n);
    free(file);
    return 0;
}
