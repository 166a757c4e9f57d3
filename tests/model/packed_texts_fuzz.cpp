// Fuzzes the catalogue's text decoder: arbitrary packed texts, expanded into a buffer of
// exactly the size their header asks for, then walked text by text.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "model/packed_texts.h"
#include "payload/szdd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A real header is rare in random data: without one, the first four bytes are the
    // expanded length (any value, FFFFFFFF too) of a header made here.
    std::vector<unsigned char> packed;
    if (size >= 4 && memcmp(data, kSzddMagic, 4) == 0) {
        packed.assign(data, data + size);
    } else {
        if (size < 4) return 0;
        packed.assign(kSzddMagic, kSzddMagic + 8);
        packed.push_back('A');
        packed.push_back(0);
        packed.insert(packed.end(), data, data + size);
    }
    uint32_t length = 0;
    if (!packedTextsLength(packed.data(), packed.size(), &length)) return 0;
    if (length > (packed.size() - kSzddHeaderSize) * 9) __builtin_trap();
    std::vector<char> texts(static_cast<size_t>(length) + 1);
    if (!expandPackedTexts(packed.data(), packed.size(), texts.data(), texts.size())) return 0;
    const char* const end = texts.data() + length;
    const char* cursor = texts.data();
    size_t count = 0;
    while (const char* text = nextText(&cursor, end)) {
        if (text > end || text + strlen(text) > end || ++count > length + 1u) __builtin_trap();
    }
    return 0;
}
