// Writes the catalogue's texts as one file for the build to compress: the licence, every
// country name, then every named text, each followed by a NUL (model/catalogue_texts.cpp).
#include <stdio.h>
#include <string.h>

#include "model/catalogue_texts.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: catalogue_blob <output>\n");
        return 2;
    }
    FILE* out = fopen(argv[1], "wb");
    if (!out) {
        perror(argv[1]);
        return 1;
    }
    auto put = [out](const char* text) {
        return fwrite(text, 1, strlen(text) + 1, out) == strlen(text) + 1;
    };
    bool ok = put(kLicence);
    for (int i = 0; ok && i < kCountryCount; ++i) ok = put(kCountryNames[i]);
    for (int i = 0; ok && i < kNamedTextCount; ++i) ok = put(kNamedTextLiterals[i]);
    if (fclose(out) != 0 || !ok) {
        fprintf(stderr, "catalogue_blob: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
