/*
 * Unpacks the catalogue's SZDD texts into a NUL-terminated buffer and walks them text by text.
 * packedTextsLength gates the expansion, and expandPackedTexts demands exactly the declared
 * length.
 */
#include "model/packed_texts.h"

#include "payload/szdd.h"
#include "support/bytes.h"

bool packedTextsLength(const unsigned char* packed, size_t size, uint32_t* length) {
    return parseSzddHeader(packed, size, length) && szddLengthPossible(*length, size) &&
           *length < 0xFFFFFFFFu;
}

bool expandPackedTexts(const unsigned char* packed, size_t size, char* texts, size_t capacity) {
    uint32_t length = 0, produced = 0;
    if (!packedTextsLength(packed, size, &length) || capacity <= length) return false;
    // An expansion shorter than declared counts as damage, so no unwritten bytes can sit before
    // the closing NUL.
    if (!expandSzddBuffer(packed, size, reinterpret_cast<unsigned char*>(texts), length, &produced) ||
        produced != length)
        return false;
    texts[length] = '\0';
    return true;
}

const char* nextText(const char** cursor, const char* end) {
    const char* text = *cursor;
    if (text >= end) return nullptr;
    // The NUL at `end` stops every text at the latest.
    *cursor = text + boundedLength(text, static_cast<size_t>(end - text)) + 1;
    return text;
}
