// SZDD files (the format of COMPRESS.EXE, mode "A"): header and a streaming LZSS decoder.
// Pure byte code, so it builds natively for the sanitizers and the fuzzer.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    kSzddHeaderSize = 14,     // magic (8), mode, last name character, expanded length (4)
    kSzddWindowSize = 4096,
    kSzddWindowStart = 4080,  // first write position; the window starts filled with spaces
    kSzddMinMatch = 3,
    kSzddMaxMatch = 18,
};

extern const unsigned char kSzddMagic[8];

// Reads a header: false unless `size` covers it, the magic matches and the mode is "A".
bool parseSzddHeader(const unsigned char* bytes, size_t size, uint32_t* expandedLength);

// True when `expandedLength` can come from an SZDD file of `size` bytes (header included):
// every two bytes of data expand to at most 18, so a longer length is damage. A decoder
// that sizes its output by the length checks this first.
bool szddLengthPossible(uint32_t expandedLength, size_t size);

// Expands the data that follows the header, fed in pieces of any size. Output stops at the
// expanded length: data beyond it is never delivered.
//
// It decodes into a linear history buffer rather than the 4096-byte ring itself: the last
// 4096 bytes before the decoding point are the ring's content, so a back-reference is a
// copy from a distance of 1 to 4096, which can move eight bytes at a time, and the decoded
// bytes leave in one copy.
class SzddDecoder {
public:
    explicit SzddDecoder(uint32_t expandedLength);
    SzddDecoder(const SzddDecoder&) = delete;
    SzddDecoder& operator=(const SzddDecoder&) = delete;

    // Decodes from `input` into `output` until the input is used up, the output is full or
    // the expanded length is reached. Returns the bytes written; `*consumed` receives the
    // input bytes taken (a partial back-reference is kept for the next call).
    size_t decode(const unsigned char* input, size_t inputSize, size_t* consumed,
                  unsigned char* output, size_t capacity);
    // True once the whole expanded length has been produced.
    bool finished() const { return remaining_ == 0; }

private:
    enum {
        kWork = 4096,                    // decoded bytes between two slides of the history
        kOvershoot = 8 * kSzddMaxMatch,  // one group past the point where decoding stops
        kSlack = 24,                     // a back-reference's copy may run this far ahead
        kBufferSize = kSzddWindowSize + kWork + kOvershoot + kSlack,
    };
    const unsigned char* decodeItems(const unsigned char* in, const unsigned char* inEnd,
                                     size_t stopAt);

    unsigned char history_[kBufferSize];
    size_t decoded_;        // end of the decoded bytes in history_
    size_t delivered_;      // end of the bytes handed out
    unsigned ringOffset_;   // history index i is ring position (i + ringOffset_) mod 4096
    unsigned flags_;        // flag bits still to use, above them a marker bit; 1: none left
    int pendingLow_;        // first byte of a back-reference whose second has not come, or -1
    uint32_t remaining_;    // expanded bytes still to hand out
    uint32_t undecoded_;    // expanded bytes still to decode
};

// Expands a whole SZDD file held in memory into `output` (at least the header's expanded
// length in size). False for a bad header, a length the data cannot reach, a short output or
// data that ends too soon.
bool expandSzddBuffer(const unsigned char* file, size_t size, unsigned char* output,
                      size_t capacity, uint32_t* expandedLength);
