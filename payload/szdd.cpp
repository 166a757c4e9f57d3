#include "payload/szdd.h"
#include "support/bytes.h"

const unsigned char kSzddMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};

bool parseSzddHeader(const unsigned char* bytes, size_t size, uint32_t* expandedLength)
{
    if (size < kSzddHeaderSize || compareBytes(bytes, kSzddMagic, 8) != 0 || bytes[8] != 'A')
        return false;
    *expandedLength = uint32_t(bytes[10]) | uint32_t(bytes[11]) << 8 |
                      uint32_t(bytes[12]) << 16 | uint32_t(bytes[13]) << 24;
    return true;
}

SzddDecoder::SzddDecoder(uint32_t expandedLength)
    : position_(kSzddWindowStart), flags_(1), copyFrom_(0), copyLeft_(0), pendingLow_(-1),
      remaining_(expandedLength)
{
    fillBytes(window_, ' ', sizeof window_);
}

size_t SzddDecoder::decode(const unsigned char* input, size_t inputSize, size_t* consumed,
                           unsigned char* output, size_t capacity)
{
    const unsigned kMask = kSzddWindowSize - 1;
    const unsigned char* in = input;
    const unsigned char* const inEnd = input + inputSize;
    unsigned char* out = output;
    unsigned char* const outEnd = output + (capacity < remaining_ ? capacity : remaining_);
    unsigned char* const window = window_;
    unsigned pos = position_;
    unsigned flags = flags_;

    while (out < outEnd) {
        if (copyLeft_ != 0) {
            // The rest of a back-reference cut short by a full output.
            unsigned from = copyFrom_;
            while (copyLeft_ != 0 && out < outEnd) {
                unsigned char b = window[from];
                from = (from + 1) & kMask;
                window[pos] = b;
                pos = (pos + 1) & kMask;
                *out++ = b;
                --copyLeft_;
            }
            copyFrom_ = from;
            continue;
        }
        // Whole groups while both buffers surely suffice: one flag byte with eight items of
        // at most two input bytes and 18 output bytes each.
        if (flags == 1 && pendingLow_ < 0) {
            while (inEnd - in >= 17 && outEnd - out >= 8 * kSzddMaxMatch) {
                unsigned groupFlags = *in++;
                for (int item = 0; item < 8; ++item, groupFlags >>= 1) {
                    if (groupFlags & 1) {
                        unsigned char b = *in++;
                        window[pos] = b;
                        pos = (pos + 1) & kMask;
                        *out++ = b;
                    } else {
                        unsigned from = in[0] | (in[1] & 0xF0u) << 4;
                        unsigned length = (in[1] & 0x0Fu) + kSzddMinMatch;
                        in += 2;
                        do {
                            unsigned char b = window[from];
                            from = (from + 1) & kMask;
                            window[pos] = b;
                            pos = (pos + 1) & kMask;
                            *out++ = b;
                        } while (--length != 0);
                    }
                }
            }
            if (out >= outEnd)
                break;
        }
        if (flags == 1) {
            if (in == inEnd)
                break;
            flags = *in++ | 0x100u;
        }
        if (flags & 1) {
            if (in == inEnd)
                break;
            unsigned char b = *in++;
            window[pos] = b;
            pos = (pos + 1) & kMask;
            *out++ = b;
        } else {
            if (pendingLow_ < 0) {
                if (in == inEnd)
                    break;
                pendingLow_ = *in++;
            }
            if (in == inEnd)
                break;
            copyFrom_ = unsigned(pendingLow_) | (*in & 0xF0u) << 4;
            copyLeft_ = (*in & 0x0Fu) + kSzddMinMatch;
            ++in;
            pendingLow_ = -1;
        }
        flags >>= 1;
    }

    position_ = pos;
    flags_ = flags;
    *consumed = size_t(in - input);
    remaining_ -= uint32_t(out - output);
    return size_t(out - output);
}

bool expandSzddBuffer(const unsigned char* file, size_t size, unsigned char* output,
                      size_t capacity, uint32_t* expandedLength)
{
    if (!parseSzddHeader(file, size, expandedLength) || capacity < *expandedLength)
        return false;
    SzddDecoder decoder(*expandedLength);
    size_t consumed = 0;
    decoder.decode(file + kSzddHeaderSize, size - kSzddHeaderSize, &consumed, output, capacity);
    return decoder.finished();
}
