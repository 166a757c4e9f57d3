// SZDD compression at the format's limit, for the build: an optimal parse, so that no valid
// SZDD file of the same content is shorter. Memory: one byte per input byte and about 3 MiB;
// the input itself is read a block at a time.
#pragma once
#include <stddef.h>
#include <vector>

// Where the data comes from: any range of it, as often as needed (it is read twice).
class SzddInput {
public:
    virtual bool read(size_t offset, unsigned char* buffer, size_t size) = 0;

protected:
    ~SzddInput() = default;
};

// Where the compressed file goes, in pieces of any size.
class SzddOutput {
public:
    virtual bool write(const unsigned char* bytes, size_t size) = 0;

protected:
    ~SzddOutput() = default;
};

// Writes the whole SZDD file (header, mode "A", no recorded name character) of the `size`
// bytes of `in` to `out`; false as soon as a read or a write fails.
bool szddCompressTo(SzddInput& in, size_t size, SzddOutput& out);

// The same file in memory.
std::vector<unsigned char> szddCompress(const unsigned char* data, size_t size);

// For each position, the longest back-reference available there (0 when none reaches 3
// bytes), capped at 18 and at the end of the data, with the window position it copies from:
// the nearest source of that length. One entry per input byte: for tests and small inputs.
struct SzddMatch {
    unsigned length;
    unsigned from;
};
std::vector<SzddMatch> szddLongestMatches(const unsigned char* data, size_t size);
