// szdd_bench FILE.sz...: the decoder's native throughput, expanding each SZDD file from
// memory in 1024-byte output blocks, as the installer does: the best of seven rounds of 0.15 s of this thread's processor time.
#include "payload/szdd.h"
#include <stdio.h>
#include <time.h>
#include <vector>

static double now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        FILE* f = fopen(argv[i], "rb");
        if (!f) {
            perror(argv[i]);
            return 1;
        }
        std::vector<unsigned char> packed;
        int c;
        while ((c = fgetc(f)) != EOF)
            packed.push_back(static_cast<unsigned char>(c));
        fclose(f);
        uint32_t length = 0;
        if (!parseSzddHeader(packed.data(), packed.size(), &length)) {
            fprintf(stderr, "%s: not an SZDD file\n", argv[i]);
            return 1;
        }
        // The best of several short rounds, since the machine may be busy with other work.
        unsigned checksum = 0;
        double best = 0;
        for (int round = 0; round < 7; ++round) {
            double start = now(), elapsed = 0;
            long runs = 0;
            do {
                SzddDecoder decoder(length);
                size_t at = kSzddHeaderSize;
                unsigned char block[1024];
                while (!decoder.finished()) {
                    size_t used = 0;
                    size_t n = decoder.decode(packed.data() + at, packed.size() - at, &used,
                                              block, sizeof block);
                    at += used;
                    if (n == 0)
                        break;
                    checksum += block[n - 1];
                }
                ++runs;
                elapsed = now() - start;
            } while (elapsed < 0.15);
            if (double(length) * runs / elapsed > best)
                best = double(length) * runs / elapsed;
        }
        printf("%s\t%u\t%.1f\t(%u)\n", argv[i], length, best / 1e6,
               checksum & 1);
    }
    return 0;
}
