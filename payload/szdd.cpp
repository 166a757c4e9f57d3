#include "payload/szdd.h"
#include "support/bytes.h"
#include <string.h>

const unsigned char kSzddMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};

bool parseSzddHeader(const unsigned char* bytes, size_t size, uint32_t* expandedLength)
{
    if (size < kSzddHeaderSize || compareBytes(bytes, kSzddMagic, 8) != 0 || bytes[8] != 'A')
        return false;
    *expandedLength = uint32_t(bytes[10]) | uint32_t(bytes[11]) << 8 |
                      uint32_t(bytes[12]) << 16 | uint32_t(bytes[13]) << 24;
    return true;
}

bool szddLengthPossible(uint32_t expandedLength, size_t size)
{
    if (size < kSzddHeaderSize)
        return false;
    const uint64_t most = uint64_t(size - kSzddHeaderSize) * (kSzddMaxMatch / 2);
    return expandedLength <= most;
}

// The first 4096 history bytes are the ring's initial spaces, and decoding starts at 4096,
// ring position 4080.
SzddDecoder::SzddDecoder(uint32_t expandedLength)
    : decoded_(kSzddWindowSize), delivered_(kSzddWindowSize),
      ringOffset_(kSzddWindowStart - kSzddWindowSize), flags_(1), pendingLow_(-1),
      remaining_(expandedLength), undecoded_(expandedLength)
{
    fillBytes(history_, ' ', kSzddWindowSize);
}

namespace {

const unsigned kRingMask = kSzddWindowSize - 1;

// Copies a back-reference of `length` bytes from ring position `from` to `to`. The ring
// position of a history byte is its address plus `bias`, modulo 4096.
inline void copyReference(unsigned char* to, unsigned bias, unsigned from, unsigned length)
{
    // The distance back from the decoding point; 0 stands for the whole ring.
    unsigned distance = (unsigned(uintptr_t(to)) + bias - from) & kRingMask;
    if (distance == 0)
        distance = kSzddWindowSize;
    const unsigned char* source = to - distance;
    if (distance >= 8) {
        // Eight bytes at a time, each read ahead of what this copy writes; the bytes
        // written past the length are decoded over before anything reads them.
        memcpy(to, source, 8);
        memcpy(to + 8, source + 8, 8);
        if (length > 16)
            memcpy(to + 16, source + 16, 8);
    } else if (distance == 1) {
        // A run of one byte, common in code padding and flat picture rows.
        uint64_t run = source[0] * 0x0101010101010101ull;
        for (unsigned done = 0; done < length; done += 8)
            memcpy(to + done, &run, 8);
    } else {
        // A short distance repeats a pattern: copy one period that is at least eight bytes
        // long byte by byte, then eight bytes at a time from one period back.
        unsigned period = distance;
        while (period < 8)
            period += distance;
        unsigned i = 0;
        for (; i < period && i < length; ++i)
            to[i] = source[i];
        for (; i < length; i += 8)
            memcpy(to + i, to + i - period, 8);
    }
}

}  // namespace

// Decodes whole items while input lasts, until the decoded end reaches `stopAt` (it may pass
// it by one group) or the expanded length is decoded.
const unsigned char* SzddDecoder::decodeItems(const unsigned char* in,
                                              const unsigned char* inEnd, size_t stopAt)
{
    unsigned char* const history = history_;
    size_t at = decoded_;
    unsigned flags = flags_;
    const unsigned bias = ringOffset_ - unsigned(uintptr_t(history));
    size_t end = decoded_ + undecoded_;  // where the expanded length ends
    if (stopAt > end)
        stopAt = end;
    while (at < stopAt) {
        // Whole groups while the input surely holds one: a flag byte, eight items of at most
        // two bytes each, and the eight bytes a run of literals copies.
        if (flags == 1 && pendingLow_ < 0) {
            unsigned char* out = history + at;
            unsigned char* const stop = history + stopAt;
            while (inEnd - in >= 24 && out < stop) {
                // Items in turn: a run of literals (consecutive 1 bits) moves in one
                // eight-byte copy, then comes one back-reference.
                // A run of literals (consecutive 1 bits) moves in one eight-byte copy, then
                // comes one back-reference. Above the group's items the flags are 0, so a
                // run never reaches past them.
                unsigned groupFlags = *in++;
                unsigned items = 8;
                for (;;) {
                    unsigned literals = unsigned(__builtin_ctz(~groupFlags));
                    memcpy(out, in, 8);
                    out += literals;
                    in += literals;
                    groupFlags >>= literals;
                    items -= literals;
                    if (items == 0)
                        break;
                    unsigned from = in[0] | (in[1] & 0xF0u) << 4;
                    unsigned length = (in[1] & 0x0Fu) + kSzddMinMatch;
                    in += 2;
                    copyReference(out, bias, from, length);
                    out += length;
                    groupFlags >>= 1;
                    if (--items == 0)
                        break;
                }
            }
            at = size_t(out - history);
            if (at >= stopAt)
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
            history[at++] = *in++;
        } else {
            if (pendingLow_ < 0) {
                if (in == inEnd)
                    break;
                pendingLow_ = *in++;
            }
            if (in == inEnd)
                break;
            unsigned from = unsigned(pendingLow_) | (*in & 0xF0u) << 4;
            unsigned length = (*in & 0x0Fu) + kSzddMinMatch;
            ++in;
            pendingLow_ = -1;
            copyReference(history + at, bias, from, length);
            at += length;
        }
        flags >>= 1;
    }
    flags_ = flags;
    // Bytes a last reference produced beyond the expanded length are never handed out.
    undecoded_ = at >= end ? 0 : uint32_t(end - at);
    decoded_ = at < end ? at : end;
    return in;
}

size_t SzddDecoder::decode(const unsigned char* input, size_t inputSize, size_t* consumed,
                           unsigned char* output, size_t capacity)
{
    const unsigned char* in = input;
    const unsigned char* const inEnd = input + inputSize;
    size_t produced = 0;
    for (;;) {
        size_t ready = decoded_ - delivered_;
        size_t wanted = capacity - produced < remaining_ ? capacity - produced : remaining_;
        size_t n = ready < wanted ? ready : wanted;
        copyBytes(output + produced, history_ + delivered_, n);
        delivered_ += n;
        produced += n;
        remaining_ -= uint32_t(n);
        if (n == wanted)
            break;
        // Everything decoded has been handed out: keep only the ring's 4096 bytes.
        if (decoded_ >= kSzddWindowSize + kWork) {
            size_t shift = decoded_ - kSzddWindowSize;
            moveBytes(history_, history_ + shift, kSzddWindowSize);
            ringOffset_ += unsigned(shift);
            decoded_ = delivered_ = kSzddWindowSize;
        }
        size_t before = decoded_;
        size_t room = kSzddWindowSize + kWork - decoded_;
        wanted -= n;
        in = decodeItems(in, inEnd, decoded_ + (wanted < room ? wanted : room));
        if (decoded_ == before && in == inEnd)
            break;
    }
    *consumed = size_t(in - input);
    return produced;
}

bool expandSzddBuffer(const unsigned char* file, size_t size, unsigned char* output,
                      size_t capacity, uint32_t* expandedLength)
{
    if (!parseSzddHeader(file, size, expandedLength) ||
        !szddLengthPossible(*expandedLength, size) || capacity < *expandedLength)
        return false;
    SzddDecoder decoder(*expandedLength);
    size_t consumed = 0;
    decoder.decode(file + kSzddHeaderSize, size - kSzddHeaderSize, &consumed, output, capacity);
    return decoder.finished();
}
