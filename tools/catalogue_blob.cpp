// Writes the catalogue's long texts as one file for the build to compress: the licence and
// then every country name, each followed by a NUL (model/catalogue_texts.cpp).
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
    bool ok = fwrite(kLicence, 1, strlen(kLicence) + 1, out) == strlen(kLicence) + 1;
    for (int i = 0; ok && i < kCountryCount; ++i)
        ok = fwrite(kCountryNames[i], 1, strlen(kCountryNames[i]) + 1, out) ==
             strlen(kCountryNames[i]) + 1;
    if (fclose(out) != 0 || !ok) {
        fprintf(stderr, "catalogue_blob: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
