// szddpack INPUT OUTPUT: compresses a file into SZDD (mode "A") with an optimal parse.
#include "tools/szdd_encoder.h"
#include <stdio.h>
#include <vector>

static bool readFile(const char* path, std::vector<unsigned char>* bytes)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: szddpack INPUT OUTPUT\n");
        return 2;
    }
    std::vector<unsigned char> data;
    if (!readFile(argv[1], &data)) {
        perror(argv[1]);
        return 1;
    }
    if (data.size() > 0xFFFFFFFFu) {
        fprintf(stderr, "szddpack: %s is too large for the format\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> packed = szddCompress(data.data(), data.size());
    FILE* f = fopen(argv[2], "wb");
    if (!f || fwrite(packed.data(), 1, packed.size(), f) != packed.size() || fclose(f) != 0) {
        perror(argv[2]);
        remove(argv[2]);
        return 1;
    }
    return 0;
}
