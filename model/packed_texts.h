// The catalogue's packed texts: one SZDD file of texts, each ending in a NUL, compiled into
// the programs (model/catalogue_texts.cpp). Pure, so that damaged bytes can be tried
// natively.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The expanded length the packed texts declare: false for a bad header or a length the data
// cannot reach. A length that passes leaves room for the terminator (length + 1 does not wrap).
bool packedTextsLength(const unsigned char* packed, size_t size, uint32_t* length);

// Expands the texts into `texts` (at least the declared length plus one in size) and ends
// them with a NUL; false when the data is damaged or `texts` too small.
bool expandPackedTexts(const unsigned char* packed, size_t size, char* texts, size_t capacity);

// The text at `*cursor`, moving the cursor past its NUL; null once the cursor reaches
// `end` (where a NUL must lie, as expandPackedTexts puts one).
const char* nextText(const char** cursor, const char* end);
