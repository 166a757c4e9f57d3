// Fuzzes the reading of a preset-answers file with arbitrary bytes.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "model/preset_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    char* bytes = new char[size ? size : 1];
    if (size) memcpy(bytes, data, size);
    PresetAnswers answers;
    unsigned line = 0;
    if (parsePresetAnswers(bytes, size, &answers, &line) == PresetFileOk) {
        for (const PresetValue& value : answers.values) {
            if (value.line == 0) continue;
            // Every value lies within the bytes.
            if (value.text < bytes || value.text + value.length > bytes + size) __builtin_trap();
            unsigned bits;
            bool flag;
            int type;
            presetMailingLists(value.text, value.length, &bits);
            presetFlag(value.text, value.length, &flag);
            presetProxyType(value.text, value.length, &type);
        }
    } else if (line == 0) {
        __builtin_trap();  // an error always names its line
    }
    delete[] bytes;
    return 0;
}
