// szdd_bench_win FILE.sz...: under Wine, the expansion throughput of our decoder and of the
// platform's LZ library on the same file in the same run. Each opens the file once, then
// expands it from its start again and again, reading the file and taking the output in
// 1024-byte blocks (the output is not written anywhere).
#include <windows.h>
#include <lzexpand.h>
#include <stdio.h>
#include "payload/szdd.h"

namespace {

double seconds()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// Our decoder over an open file, read as the installer reads it.
DWORD expandOurs(HANDLE in)
{
    unsigned char input[4096];
    DWORD size = 0, total = 0;
    uint32_t length = 0;
    SetFilePointer(in, 0, nullptr, FILE_BEGIN);
    if (!ReadFile(in, input, kSzddHeaderSize, &size, nullptr) ||
        !parseSzddHeader(input, size, &length))
        return 0;
    SzddDecoder decoder(length);
    unsigned char block[1024];
    size_t used = 0;
    size = 0;
    while (!decoder.finished()) {
        size_t filled = 0;
        while (filled < sizeof block && !decoder.finished()) {
            if (used == size) {
                if (!ReadFile(in, input, sizeof input, &size, nullptr) || size == 0)
                    return 0;
                used = 0;
            }
            size_t taken = 0;
            filled += decoder.decode(input + used, size - used, &taken, block + filled,
                                     sizeof block - filled);
            used += taken;
        }
        total += DWORD(filled);
    }
    return total;
}

// The LZ library over an open file; seeking to 0 restarts its expansion.
DWORD expandLz(INT handle)
{
    LZSeek(handle, 0, 0);
    char block[1024];
    DWORD total = 0;
    INT n;
    while ((n = LZRead(handle, block, sizeof block)) > 0) {
        total += DWORD(n);
        if (n < 1024)
            break;
    }
    return total;
}

// The best of several short rounds, since the machine may be busy with other work.
template <typename Handle>
double throughput(DWORD (*expand)(Handle), Handle handle)
{
    double best = 0;
    for (int round = 0; round < 7; ++round) {
        double start = seconds(), elapsed = 0, bytes = 0;
        do {
            bytes += expand(handle);
            elapsed = seconds() - start;
        } while (elapsed < 0.15);
        if (bytes / elapsed > best)
            best = bytes / elapsed;
    }
    return best / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        HANDLE file = CreateFileA(argv[i], GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        OFSTRUCT record = {};
        INT lz = LZOpenFileA(argv[i], &record, OF_READ);
        if (file == INVALID_HANDLE_VALUE || lz < 0) {
            printf("%s: cannot open\n", argv[i]);
            return 1;
        }
        DWORD ours = expandOurs(file), theirs = expandLz(lz);
        if (ours != theirs) {
            printf("%s: expanded sizes differ (ours %lu, LZ %lu)\n", argv[i], ours, theirs);
            return 1;
        }
        double oursRate = throughput(expandOurs, file);
        double lzRate = throughput(expandLz, lz);
        printf("%s\t%lu\t%.1f\t%.1f\t%.2f\n", argv[i], ours, oursRate, lzRate, oursRate / lzRate);
        CloseHandle(file);
        LZClose(lz);
    }
    return 0;
}
