// The SZDD decoder on hand-made files, and the build's encoder: round trips, exact longest
// matches, the optimality of its parse against an exhaustive search, and the same bytes as
// the former whole-input encoder on generated and real files.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "payload/szdd.h"
#include "tools/szdd_encoder.h"
#include "tests/payload/szdd_cases.h"
#include "tests/payload/szdd_reference.h"

namespace {

using namespace szddcases;

// Expands in one call; false when the data ended too soon or the header was refused.
bool expand(const Bytes& f, Bytes* out)
{
    uint32_t length = 0;
    out->assign(f.size() * 9 + 64, 0);
    if (!expandSzddBuffer(f.data(), f.size(), out->data(), out->size(), &length))
        return false;
    out->resize(length);
    return true;
}

// Expands feeding `inStep` input bytes and offering `outStep` output bytes per call.
Bytes expandInPieces(const Bytes& f, size_t inStep, size_t outStep)
{
    uint32_t length = 0;
    EXPECT_TRUE(parseSzddHeader(f.data(), f.size(), &length));
    SzddDecoder decoder(length);
    Bytes out;
    size_t at = kSzddHeaderSize;
    unsigned char piece[64];
    while (!decoder.finished()) {
        size_t offered = f.size() - at < inStep ? f.size() - at : inStep;
        size_t used = 0;
        size_t n = decoder.decode(f.data() + at, offered, &used, piece, outStep);
        at += used;
        out.insert(out.end(), piece, piece + n);
        if (n == 0 && used == 0)
            break;
    }
    return out;
}

TEST(SzddHeader, AcceptsOnlyModeAWithTheMagic)
{
    uint32_t length = 0;
    Bytes good = header(0x01020304);
    EXPECT_TRUE(parseSzddHeader(good.data(), good.size(), &length));
    EXPECT_EQ(0x01020304u, length);
    EXPECT_FALSE(parseSzddHeader(good.data(), good.size() - 1, &length));
    Bytes modeB = header(5, 'B');
    EXPECT_FALSE(parseSzddHeader(modeB.data(), modeB.size(), &length));
    for (size_t i = 0; i < 8; ++i) {
        Bytes bad = good;
        bad[i] ^= 0x01;
        EXPECT_FALSE(parseSzddHeader(bad.data(), bad.size(), &length)) << i;
    }
}

// Every two bytes of data expand to 18 at most: a longer length is damage, refused before
// anything is sized by it.
TEST(SzddHeader, LengthsTheDataCannotReachAreRefused)
{
    const struct {
        uint32_t length;
        size_t size;
        bool possible;
    } cases[] = {
        {0, kSzddHeaderSize, true},          {1, kSzddHeaderSize, false},
        {9, kSzddHeaderSize + 1, true},      {10, kSzddHeaderSize + 1, false},
        {153, kSzddHeaderSize + 17, true},   {154, kSzddHeaderSize + 17, false},
        {0xFFFFFFFFu, 1000, false},          {0, kSzddHeaderSize - 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.possible, szddLengthPossible(c.length, c.size)) << c.length << " " << c.size;
    // The most the format gives: a flag byte and eight references of 18 bytes.
    Bytes group = {0x00};
    for (int i = 0; i < 8; ++i) {
        group.push_back(0x00);
        group.push_back(0x0F);
    }
    Bytes f = file(144, group), out;
    ASSERT_TRUE(expand(f, &out));
    EXPECT_EQ(Bytes(144, ' '), out);
    Bytes refused = file(0xFFFFFFFFu, group);
    std::vector<unsigned char> big(1 << 16);
    uint32_t length = 0;
    EXPECT_FALSE(expandSzddBuffer(refused.data(), refused.size(), big.data(), big.size(), &length));
}

TEST(SzddDecoder, HandMadeFiles)
{
    for (const Case& c : handMadeCases()) {
        Bytes f = file(c.length, c.data);
        Bytes out;
        ASSERT_TRUE(expand(f, &out)) << c.name;
        EXPECT_EQ(c.expected, out) << c.name;
        EXPECT_EQ(c.expected, expandInPieces(f, 1, 1)) << c.name;
        EXPECT_EQ(c.expected, expandInPieces(f, 3, 7)) << c.name;
    }
}

TEST(SzddDecoder, DataEndingBeforeTheExpandedLengthIsNotFinished)
{
    Bytes out;
    EXPECT_FALSE(expand(file(10, {0xFF, 'a', 'b', 'c'}), &out));
    Bytes half = {0x00, 0x10};  // a reference missing its second byte
    EXPECT_FALSE(expand(file(3, half), &out));
    EXPECT_FALSE(expand(file(1, {}), &out));
}

Bytes sample(size_t size, unsigned seed, unsigned alphabet)
{
    Bytes b(size);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<unsigned char>("  ab\0xyzq"[(x >> 16) % alphabet]);
    }
    return b;
}

std::vector<Bytes> roundTripInputs()
{
    std::vector<Bytes> inputs = {{}, {'x'}, Bytes(1, ' '), Bytes(5000, ' '), Bytes(100000, 0),
                                 Bytes(3072, 'q')};
    std::string prose;
    for (int i = 0; i < 300; ++i)
        prose += "Find the telephone number " + std::to_string(i * 7919 % 1000) + " here.\r\n";
    inputs.push_back(Bytes(prose.begin(), prose.end()));
    Bytes noise(70000);
    uint32_t x = 7;
    for (auto& b : noise)
        b = static_cast<unsigned char>((x = x * 1664525u + 1013904223u) >> 24);
    inputs.push_back(noise);
    // A block repeated at the window's size and just past it.
    for (size_t period : {4095, 4096, 4097}) {
        Bytes repeated(period * 3);
        for (size_t i = 0; i < repeated.size(); ++i)
            repeated[i] = noise[i % period];
        inputs.push_back(repeated);
    }
    for (unsigned seed = 0; seed < 20; ++seed)
        inputs.push_back(sample(300 + seed * 97, seed, 2 + seed % 8));
    return inputs;
}

TEST(SzddEncoder, RoundTrips)
{
    for (const Bytes& input : roundTripInputs()) {
        Bytes packed = szddCompress(input.data(), input.size());
        Bytes out;
        ASSERT_TRUE(expand(packed, &out)) << input.size();
        EXPECT_EQ(input, out) << input.size();
        EXPECT_EQ(input, expandInPieces(packed, 5, 64)) << input.size();
    }
}

TEST(SzddEncoder, CompressesRepetitionNearTheLimit)
{
    // 100000 zero bytes: after the first literal, one flag byte per 8 references of 18.
    Bytes zeros(100000, 0);
    size_t items = 1 + (99999 + 17) / 18;
    EXPECT_EQ(kSzddHeaderSize + (items + 7) / 8 + 1 + 2 * (items - 1),
              szddCompress(zeros.data(), zeros.size()).size());
}

// Longest match at each position by trying every distance of the window.
unsigned naiveLongest(const Bytes& data, size_t i)
{
    Bytes stream(kSzddWindowSize, ' ');
    stream.insert(stream.end(), data.begin(), data.end());
    size_t t = kSzddWindowSize + i;
    size_t limit = data.size() - i < 18 ? data.size() - i : 18;
    unsigned best = 0;
    for (size_t d = 1; d <= kSzddWindowSize; ++d) {
        unsigned n = 0;
        while (n < limit && stream[t - d + n] == stream[t + n])
            ++n;
        if (n > best)
            best = n;
    }
    return best >= 3 ? best : 0;
}

TEST(SzddEncoder, FindsTheLongestMatchEverywhere)
{
    Bytes inputs[] = {sample(6000, 3, 3), sample(9000, 5, 2), sample(5000, 9, 9)};
    for (const Bytes& input : inputs) {
        std::vector<SzddMatch> matches = szddLongestMatches(input.data(), input.size());
        for (size_t i = 0; i < input.size(); i += 7)
            ASSERT_EQ(naiveLongest(input, i), matches[i].length) << i;
    }
}

// The shortest encoding by trying every sequence of items: a reference of length L is
// possible when some distance gives those bytes. Returns data bytes + flag bytes.
size_t exhaustiveBest(const Bytes& stream, size_t t, size_t items)
{
    if (t == stream.size())
        return (items + 7) / 8;
    size_t best = 1 + exhaustiveBest(stream, t + 1, items + 1);
    size_t limit = stream.size() - t < 18 ? stream.size() - t : 18;
    for (size_t length = 3; length <= limit; ++length) {
        bool possible = false;
        for (size_t d = 1; d <= kSzddWindowSize && !possible; ++d) {
            size_t n = 0;
            while (n < length && stream[t - d + n] == stream[t + n])
                ++n;
            possible = n == length;
        }
        if (possible) {
            size_t c = 2 + exhaustiveBest(stream, t + length, items + 1);
            if (c < best)
                best = c;
        }
    }
    return best;
}

TEST(SzddEncoder, NoEncodingIsShorter)
{
    for (unsigned seed = 0; seed < 60; ++seed) {
        Bytes input = sample(4 + seed % 17, seed, 2 + seed % 4);
        Bytes stream(kSzddWindowSize, ' ');
        stream.insert(stream.end(), input.begin(), input.end());
        size_t best = kSzddHeaderSize + exhaustiveBest(stream, kSzddWindowSize, 0);
        EXPECT_EQ(best, szddCompress(input.data(), input.size()).size()) << seed;
    }
}

// Inputs across several of the encoder's blocks (128 KiB each), where the parse resumes from
// costs kept at a block's end: text with numbers, runs, noise, and blocks repeated at the
// window's size.
Bytes longInput()
{
    Bytes b;
    uint32_t x = 11;
    for (int i = 0; b.size() < 420000; ++i) {
        std::string line = "Entry " + std::to_string(i * 7919 % 10007) + ": telephone " +
                           std::to_string(i * 104729 % 99991) + "\r\n";
        b.insert(b.end(), line.begin(), line.end());
        if (i % 97 == 0)
            b.insert(b.end(), 40 + i % 300, static_cast<unsigned char>(i));
        if (i % 211 == 0)
            for (int j = 0; j < 700; ++j)
                b.push_back(static_cast<unsigned char>((x = x * 1664525u + 1013904223u) >> 24));
        if (i % 1009 == 0 && b.size() > 5000)
            b.insert(b.end(), b.end() - 4096, b.end());
    }
    return b;
}

void expectSameAsReference(const Bytes& input, const std::string& name)
{
    Bytes ours = szddCompress(input.data(), input.size());
    Bytes former = szddreference::compress(input.data(), input.size());
    ASSERT_EQ(former.size(), ours.size()) << name;
    EXPECT_TRUE(ours == former) << name;
    std::vector<SzddMatch> a = szddLongestMatches(input.data(), input.size());
    std::vector<SzddMatch> b = szddreference::longestMatches(input.data(), input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        ASSERT_EQ(b[i].length, a[i].length) << name << " at " << i;
        if (a[i].length != 0) {
            ASSERT_EQ(b[i].from, a[i].from) << name << " at " << i;
        }
    }
}

TEST(SzddEncoder, SameBytesAsTheFormerEncoder)
{
    std::vector<Bytes> inputs = roundTripInputs();
    for (unsigned seed = 0; seed < 200; ++seed)
        inputs.push_back(sample(1 + seed * 13, seed, 2 + seed % 8));
    inputs.push_back(longInput());
    // Every fourth byte varies behind a common prefix: the nearest source of a match lies
    // behind many positions that start the same.
    Bytes records;
    uint32_t x = 3;
    while (records.size() < 30000) {
        records.insert(records.end(), {'A', 'A', 'A'});
        records.push_back(static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24));
    }
    inputs.push_back(records);
    for (size_t i = 0; i < inputs.size(); ++i)
        expectSameAsReference(inputs[i], "input " + std::to_string(i));
}

// An input that fails on its n-th read, and an output that fails on its n-th write.
class FailingInput : public SzddInput {
public:
    FailingInput(const Bytes& data, int failAt) : data_(data), left_(failAt) {}
    bool read(size_t offset, unsigned char* buffer, size_t size) override
    {
        if (--left_ == 0 || offset + size > data_.size())
            return false;
        memcpy(buffer, data_.data() + offset, size);
        return true;
    }
    int reads() const { return -left_; }

private:
    const Bytes& data_;
    int left_;
};

class FailingOutput : public SzddOutput {
public:
    explicit FailingOutput(int failAt) : left_(failAt) {}
    bool write(const unsigned char* b, size_t n) override
    {
        if (--left_ == 0)
            return false;
        bytes.insert(bytes.end(), b, b + n);
        return true;
    }
    Bytes bytes;

private:
    int left_;
};

TEST(SzddEncoder, StreamsAndReportsFailedReadsAndWrites)
{
    Bytes input = longInput();
    // No failure: the same file as in memory, read in several pieces.
    FailingInput whole(input, 0);
    FailingOutput all(0);
    ASSERT_TRUE(szddCompressTo(whole, input.size(), all));
    EXPECT_TRUE(all.bytes == szddCompress(input.data(), input.size()));
    EXPECT_GT(whole.reads(), 4);
    // A failed read, in the first pass or in the last, and a failed write.
    for (int failAt : {1, whole.reads()}) {
        FailingInput in(input, failAt);
        FailingOutput out(0);
        EXPECT_FALSE(szddCompressTo(in, input.size(), out)) << failAt;
    }
    FailingInput in(input, 0);
    FailingOutput out(2);
    EXPECT_FALSE(szddCompressTo(in, input.size(), out));
}

bool readFile(const char* path, Bytes* bytes)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    fclose(f);
    return true;
}

// Real files: a text, small and mid-sized 32-bit DLLs of the installed Wine (one of them
// across blocks), this program's own sources.
TEST(SzddEncoder, SameBytesAsTheFormerEncoderOnRealFiles)
{
    const char* const files[] = {
        "/usr/share/common-licenses/GPL-3",
        "/usr/lib/i386-linux-gnu/wine/i386-windows/icmp.dll",
        "/usr/lib/i386-linux-gnu/wine/i386-windows/msvfw32.dll",
        "/usr/lib/i386-linux-gnu/wine/i386-windows/version.dll",
        MOSSEL_SOURCE_DIR "/payload/szdd.cpp",
        MOSSEL_SOURCE_DIR "/README.md",
    };
    int compared = 0;
    for (const char* path : files) {
        Bytes input;
        if (!readFile(path, &input))
            continue;
        expectSameAsReference(input, path);
        ++compared;
    }
    if (compared < 6)
        GTEST_SKIP() << "only " << compared << " of the 6 files are on this machine";
}

}  // namespace
