#include "tools/szdd_encoder.h"
#include "payload/szdd.h"
#include <emmintrin.h>
#include <stdint.h>
#include <string.h>
#include <memory>

// The decoder's view as one stream: 4096 spaces (the initial window), then the data. Byte t
// of the stream sits at window position (t + 4080) mod 4096, and when byte t is written the
// window holds exactly stream bytes t - 4096 .. t - 1, so a back-reference is an LZ77 copy
// from a distance of 1 to 4096 within this stream.
//
// Every item costs the same whatever its source, so the parse needs only the longest match
// at each position (every shorter length from the same source is a prefix of it). The parse
// is a shortest path over (position, items used in the current group), solved from the end:
// the cost of the rest of the file from each state.
//
// Three passes, one array over the input: the longest match length at each position (one
// byte each), found front to back with a binary tree over the window. Then the costs from
// the end to the start, keeping only those at each block's start. Then block by block from
// the start: the block's costs again from those kept at its end, and its items; the source
// of each reference written comes from hash chains over the window. The input is read a
// block and its window at a time.

namespace {

const size_t kPrefix = kSzddWindowSize;
const size_t kBlock = size_t(1) << 17;  // data positions per block
const size_t kReach = kSzddMaxMatch;    // costs a position's choice looks ahead to
const size_t kWideReach = 24;           // bytes a wide comparison reads from a position

unsigned hash3(const unsigned char* p, unsigned bits)
{
    uint32_t key = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    return (key * 2654435761u) >> (32 - bits);
}

unsigned hash4(const unsigned char* p, unsigned bits)
{
    uint32_t key = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24;
    return (key * 2654435761u) >> (32 - bits);
}

// The bytes a and b have in common, up to `limit`.
size_t commonPrefix(const unsigned char* a, const unsigned char* b, size_t limit)
{
    size_t n = 0;
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

uint64_t load64(const unsigned char* p)
{
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;  // little-endian: the first byte is the lowest
}

// Whether the first `length` (at most 24) bytes of a and b agree, eight at a time.
bool startsWith(const unsigned char* a, const unsigned char* b, size_t length)
{
    for (size_t at = 0; at < length; at += 8) {
        uint64_t differ = load64(a + at) ^ load64(b + at);
        if (length - at < 8)
            differ &= (uint64_t(1) << (8 * (length - at))) - 1;
        if (differ != 0)
            return false;
    }
    return true;
}

// One block of the stream with the window before it and the bytes a comparison may read
// after it: stream positions [begin, min(end + 4096 + 24, total)) for the data positions
// [begin, end), the spaces included.
class BlockWindow {
public:
    explicit BlockWindow(size_t size)
        : total_(kPrefix + size),
          bytes_(new unsigned char[kPrefix + (size < kBlock ? size : kBlock) + kWideReach])
    {
    }
    BlockWindow(const BlockWindow&) = delete;
    BlockWindow& operator=(const BlockWindow&) = delete;

    bool load(SzddInput& in, size_t begin, size_t end)
    {
        begin_ = begin;
        size_t stop = end + kPrefix + kWideReach < total_ ? end + kPrefix + kWideReach : total_;
        size_t t = begin < kPrefix ? (stop < kPrefix ? stop : kPrefix) : begin;
        memset(&bytes_[0], ' ', t - begin);
        return t == stop || in.read(t - kPrefix, &bytes_[t - begin], stop - t);
    }
    // Stream byte t and those after it.
    const unsigned char* at(size_t t) const { return &bytes_[t - begin_]; }
    size_t total() const { return total_; }

private:
    size_t total_;
    std::unique_ptr<unsigned char[]> bytes_;
    size_t begin_ = 0;
};

// Longest matches with a binary tree over the window (one tree per hash of the first three
// bytes; each node's children are older than the node). A search descends from the newest
// node and meets the nearest source of every length on its way, so the result is exact: the
// longest match, and the nearest source among those of that length. Reaching the 18-byte
// maximum ends the search, and the new node takes the old one's place, which keeps long runs
// at one comparison per position.
class MatchFinder {
public:
    explicit MatchFinder(size_t size)
        : rootBits_(size < kBlock ? 12 : 14), roots_(new uint32_t[size_t(1) << rootBits_]),
          tree_(new uint32_t[2 * kRing])
    {
    }
    MatchFinder(const MatchFinder&) = delete;
    MatchFinder& operator=(const MatchFinder&) = delete;

    // Matches for data positions [begin, end) of the loaded window: a length of 0 or 3..18
    // each and, in `from` when given, the window position of the nearest source.
    void findBlock(const BlockWindow& window, size_t begin, size_t end, unsigned char* lengths,
                   uint16_t* from)
    {
        window_ = &window;
        total_ = window.total();
        // The window before `begin` goes into fresh trees first.
        memset(roots_.get(), 0, (size_t(1) << rootBits_) * sizeof roots_[0]);
        base_ = begin;
        size_t source = 0;
        size_t t = begin;
        if (begin == 0) {
            // The initial spaces up to the last one whose 18 bytes are all spaces: each
            // would replace the one before, leaving that one as a leaf.
            t = kPrefix - kSzddMaxMatch;
            uint32_t node = uint32_t(t - base_ + 1);
            roots_[hash3(window.at(t), rootBits_)] = node;
            tree_[2 * (node & (kRing - 1))] = tree_[2 * (node & (kRing - 1)) + 1] = 0;
            ++t;
        }
        for (; t < begin + kPrefix; ++t)
            insert(t, &source);
        for (size_t i = begin; i < end; ++i) {
            unsigned length = insert(i + kPrefix, &source);
            lengths[i - begin] = static_cast<unsigned char>(length >= kSzddMinMatch ? length : 0);
            if (from)
                from[i - begin] = static_cast<uint16_t>((source + kSzddWindowStart) % kSzddWindowSize);
        }
    }

private:
    enum : size_t {
        kRing = 8192,  // tree nodes, a power of two above the 4097 positions a search sees
    };

    const unsigned char* at(size_t t) const { return window_->at(t); }

    // Adds stream position t to its tree and returns the longest match there (its source
    // in `*source` when longer than 0).
    unsigned insert(size_t t, size_t* source)
    {
        size_t limit = total_ - t < kSzddMaxMatch ? total_ - t : size_t(kSzddMaxMatch);
        if (limit < kSzddMinMatch)
            return 0;
        // Far from the end, matches are measured eight bytes at a time: the 24 bytes from
        // a position are there to read.
        bool wide = total_ - t >= kWideReach;
        const unsigned char* cur = at(t);
        uint32_t node = uint32_t(t - base_ + 1);  // 0: no node
        uint32_t& root = roots_[hash3(cur, rootBits_)];
        uint32_t candidate = root;
        root = node;
        // Where the next node smaller than this one goes, and the next larger one (indexes
        // into tree_). The steps below select without branching: which way a search turns
        // is as good as random.
        uint32_t smallerLink = 2 * (node & (kRing - 1));
        uint32_t largerLink = smallerLink + 1;
        unsigned best = 0;
        size_t bestDelta = 0;
        uint32_t* tree = tree_.get();
        for (;;) {
            uint32_t delta = node - candidate;
            if (candidate == 0 || delta > kSzddWindowSize) {
                tree[smallerLink] = tree[largerLink] = 0;
                break;
            }
            const unsigned char* p = cur - delta;  // the loaded window holds it
            uint32_t pair = 2 * (candidate & (kRing - 1));
            uint32_t smaller;
            size_t n;
            if (wide) {
                // All three words at once, then the first that differs (the last holds
                // only bytes 16 and 17, and a marker that stops the count at 18); read
                // big-end first, it gives the order without waiting for the length.
                uint64_t a0 = load64(p), b0 = load64(cur);
                uint64_t a1 = load64(p + 8), b1 = load64(cur + 8);
                uint64_t a2 = load64(p + 16) & 0xFFFF, b2 = load64(cur + 16) & 0xFFFF;
                bool same0 = a0 == b0, same1 = a1 == b1;
                uint64_t a = same0 ? (same1 ? a2 : a1) : a0;
                uint64_t b = same0 ? (same1 ? b2 : b1) : b0;
                uint64_t differ = same0 ? (same1 ? (a2 ^ b2) | 0x10000 : a1 ^ b1) : a0 ^ b0;
                n = (same0 ? (same1 ? 16 : 8) : 0) + size_t(__builtin_ctzll(differ) >> 3);
                smaller = __builtin_bswap64(a) < __builtin_bswap64(b);
            } else {
                n = commonPrefix(p, cur, limit);
                smaller = n < limit && p[n] < cur[n];
            }
            bool longer = n > best;
            best = longer ? unsigned(n) : best;
            bestDelta = longer ? delta : bestDelta;
            if (n == limit) {
                tree[smallerLink] = tree[pair];
                tree[largerLink] = tree[pair + 1];
                break;
            }
            uint32_t mask = 0u - smaller;  // all ones when the node is smaller
            tree[largerLink ^ ((smallerLink ^ largerLink) & mask)] = candidate;
            smallerLink ^= ((pair + 1) ^ smallerLink) & mask;
            largerLink = pair ^ ((largerLink ^ pair) & mask);
            candidate = tree[pair + smaller];
        }
        if (best != 0)
            *source = t - bestDelta;
        return best;
    }

    const BlockWindow* window_ = nullptr;
    size_t total_ = 0;
    unsigned rootBits_;  // fewer trees for small inputs, which then start faster
    std::unique_ptr<uint32_t[]> roots_;
    std::unique_ptr<uint32_t[]> tree_;  // per node: smaller child, larger child; a node's
                                        // links are set when it is added
    size_t base_ = 0;                   // node numbers count from this stream position
};

// The nearest source of a match of known length, for the references written: hash chains
// over the window (newest first), walked until a position gives that many bytes; one set of
// chains by the first three bytes, one by the first four for the longer matches, so that a
// walk seldom passes many positions. Adding a position costs little, and only the path's
// references search.
class SourceFinder {
public:
    explicit SourceFinder(size_t size)
        : headBits_(size < kBlock ? 12 : 14), heads_(new uint32_t[2 << headBits_]),
          previous_(new uint32_t[2 * kRing])
    {
    }
    SourceFinder(const SourceFinder&) = delete;
    SourceFinder& operator=(const SourceFinder&) = delete;

    // Starts on a loaded window whose block begins at data position `begin`.
    void start(const BlockWindow& window, size_t begin)
    {
        window_ = &window;
        memset(heads_.get(), 0, (size_t(2) << headBits_) * sizeof heads_[0]);
        base_ = begin;
        added_ = begin;
    }

    // The window position of the nearest source of `length` bytes for stream position t
    // (one exists: `length` is the longest match there).
    unsigned find(size_t t, unsigned length)
    {
        for (; added_ < t; ++added_)
            add(added_);
        const unsigned char* cur = window_->at(t);
        uint32_t node = uint32_t(t - base_ + 1);
        bool four = length > kSzddMinMatch;
        const uint32_t* previous = &previous_[four ? size_t(kRing) : size_t(0)];
        uint32_t candidate = four ? heads_[(size_t(1) << headBits_) + hash4(cur, headBits_)]
                                  : heads_[hash3(cur, headBits_)];
        bool wide = window_->total() - t >= kWideReach;
        while (candidate != 0 && node - candidate <= kSzddWindowSize) {
            size_t c = t - (node - candidate);
            if (wide ? startsWith(window_->at(c), cur, length)
                     : commonPrefix(window_->at(c), cur, length) == length)
                return unsigned((c + kSzddWindowStart) % kSzddWindowSize);
            candidate = previous[candidate & (kRing - 1)];
        }
        return 0;  // not reached
    }

private:
    enum : size_t { kRing = 8192 };

    void add(size_t t)
    {
        if (window_->total() - t < kSzddMinMatch)
            return;
        uint32_t node = uint32_t(t - base_ + 1);
        const unsigned char* p = window_->at(t);
        uint32_t& head = heads_[hash3(p, headBits_)];
        previous_[node & (kRing - 1)] = head;
        head = node;
        if (window_->total() - t > kSzddMinMatch) {
            uint32_t& head4 = heads_[(size_t(1) << headBits_) + hash4(p, headBits_)];
            previous_[kRing + (node & (kRing - 1))] = head4;
            head4 = node;
        }
    }

    const BlockWindow* window_ = nullptr;
    unsigned headBits_;  // fewer chains for small inputs, which then start faster
    std::unique_ptr<uint32_t[]> heads_;
    std::unique_ptr<uint32_t[]> previous_;
    size_t base_ = 0;   // node numbers count from this stream position
    size_t added_ = 0;  // stream positions before this one are in the chains
};

// The cost of the rest of the file from each of the 8 states at one position (lane k: k
// items of the current group already used), kept modulo 2^16: the costs one choice compares
// lie within a few dozen of each other, so their differences stay exact.
__m128i load(const int16_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Costs at position i from those at i + 1 .. i + 18 (after[0] is i + 1), `longest` the
// longest match at i. Lane k' of `best` is the cheapest way on when the item at i leaves
// k' items used; state k then takes lane k + 1 (state 7 lane 0), and state 0 opens a group
// and pays for its flag byte.
void costsAt(const int16_t* after, unsigned longest, int16_t* costs)
{
    const __m128i one = _mm_set1_epi16(1);
    __m128i next = load(after);
    __m128i best = _mm_add_epi16(next, one);
    if (longest >= kSzddMinMatch) {
        __m128i refMin = _mm_sub_epi16(load(after + 8 * (kSzddMinMatch - 1)), next);
        for (unsigned length = kSzddMinMatch + 1; length <= longest; ++length)
            refMin = _mm_min_epi16(refMin, _mm_sub_epi16(load(after + 8 * (length - 1)), next));
        best = _mm_add_epi16(_mm_min_epi16(one, _mm_add_epi16(refMin, _mm_set1_epi16(2))), next);
    }
    __m128i rotated = _mm_or_si128(_mm_srli_si128(best, 2), _mm_slli_si128(best, 14));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(costs),
                     _mm_add_epi16(rotated, _mm_set_epi16(0, 0, 0, 0, 0, 0, 0, 1)));
}

// The item to write at position i in state k, from the costs after i: 1 for a literal,
// else the reference's length. Ties go to the longer reference (fewer items to decode), and
// a literal is taken only when strictly cheaper.
unsigned choiceAt(const int16_t* after, unsigned longest, unsigned state)
{
    const int16_t* lane = after + ((state + 1) & 7);
    unsigned pick = 1;
    int bestRef = 0;
    for (unsigned length = kSzddMinMatch; length <= longest; ++length) {
        int ref = int16_t(lane[8 * (length - 1)] - lane[0]);
        if (length == kSzddMinMatch || ref <= bestRef) {
            bestRef = ref;
            pick = length;
        }
    }
    return pick != 1 && bestRef + 2 <= 1 ? pick : 1;
}

// The costs at positions i .. i + 17, where the computation of the block before resumes.
struct Checkpoint {
    int16_t costs[8 * kReach];
};

// Buffers the file's bytes and builds each group of 8 items behind its flag byte.
class GroupWriter {
public:
    explicit GroupWriter(SzddOutput& out) : out_(out) {}
    GroupWriter(const GroupWriter&) = delete;
    GroupWriter& operator=(const GroupWriter&) = delete;

    void bytes(const unsigned char* b, size_t n)
    {
        if (used_ + n > sizeof buffer_)
            flush();
        memcpy(buffer_ + used_, b, n);
        used_ += n;
    }
    void literal(unsigned char c)
    {
        openItem();
        buffer_[flagAt_] |= static_cast<unsigned char>(1u << items_);
        buffer_[used_++] = c;
        closeItem();
    }
    void reference(unsigned from, unsigned length)
    {
        openItem();
        buffer_[used_++] = static_cast<unsigned char>(from & 0xFF);
        buffer_[used_++] =
            static_cast<unsigned char>((from >> 8) << 4 | (length - kSzddMinMatch));
        closeItem();
    }
    bool finish()
    {
        flush();
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    enum { kGroupBytes = 1 + 2 * 8 };

    void openItem()
    {
        if (items_ != 0)
            return;
        if (used_ + kGroupBytes > sizeof buffer_)
            flush();
        flagAt_ = used_;
        buffer_[used_++] = 0;
    }
    void closeItem() { items_ = (items_ + 1) & 7; }
    void flush()
    {
        if (ok_ && used_ > 0)
            ok_ = out_.write(buffer_, used_);
        used_ = 0;
    }

    SzddOutput& out_;
    unsigned char buffer_[16384];
    size_t used_ = 0;
    size_t flagAt_ = 0;
    unsigned items_ = 0;
    bool ok_ = true;
};

class MemoryInput : public SzddInput {
public:
    explicit MemoryInput(const unsigned char* data) : data_(data) {}
    bool read(size_t offset, unsigned char* buffer, size_t size) override
    {
        memcpy(buffer, data_ + offset, size);
        return true;
    }

private:
    const unsigned char* data_;
};

class VectorOutput : public SzddOutput {
public:
    explicit VectorOutput(std::vector<unsigned char>* bytes) : bytes_(bytes) {}
    bool write(const unsigned char* b, size_t n) override
    {
        bytes_->insert(bytes_->end(), b, b + n);
        return true;
    }

private:
    std::vector<unsigned char>* bytes_;
};

}  // namespace

bool szddCompressTo(SzddInput& in, size_t size, SzddOutput& out)
{
    GroupWriter writer(out);
    unsigned char header[kSzddHeaderSize];
    memcpy(header, kSzddMagic, 8);
    header[8] = 'A';
    header[9] = 0;
    for (int i = 0; i < 4; ++i)
        header[10 + i] = static_cast<unsigned char>(uint64_t(size) >> (8 * i));
    writer.bytes(header, sizeof header);

    size_t blocks = (size + kBlock - 1) / kBlock;
    BlockWindow window(size);
    std::vector<unsigned char> lengths(size);
    {
        MatchFinder finder(size);
        for (size_t b = 0; b < blocks; ++b) {
            size_t begin = b * kBlock, end = begin + kBlock < size ? begin + kBlock : size;
            if (!window.load(in, begin, end))
                return false;
            finder.findBlock(window, begin, end, &lengths[begin], nullptr);
        }
    }

    // From the end: the costs at every block's start.
    // costs[8 * j ..]: position begin + j of the current block, then the 18 after its end.
    std::vector<int16_t> costs(8 * ((size < kBlock ? size : kBlock) + kReach));
    std::vector<Checkpoint> checkpoints(blocks + 1);  // at the end all zero: nothing is left
    for (size_t b = blocks; b-- > 1;) {
        size_t begin = b * kBlock, end = begin + kBlock < size ? begin + kBlock : size;
        memcpy(&costs[8 * (end - begin)], checkpoints[b + 1].costs, sizeof(Checkpoint));
        for (size_t i = end; i-- > begin;)
            costsAt(&costs[8 * (i - begin + 1)], lengths[i], &costs[8 * (i - begin)]);
        memcpy(checkpoints[b].costs, &costs[0], sizeof(Checkpoint));
    }

    // Forward: each block's costs again from those kept at its end, then its items.
    SourceFinder sources(size);
    size_t i = 0;        // where the next item starts
    unsigned state = 0;  // items of the current group already used
    for (size_t b = 0; b < blocks && writer.ok(); ++b) {
        size_t begin = b * kBlock, end = begin + kBlock < size ? begin + kBlock : size;
        if (!window.load(in, begin, end))
            return false;
        sources.start(window, begin);
        memcpy(&costs[8 * (end - begin)], checkpoints[b + 1].costs, sizeof(Checkpoint));
        for (size_t p = end; p-- > begin;)
            costsAt(&costs[8 * (p - begin + 1)], lengths[p], &costs[8 * (p - begin)]);
        for (; i < end; state = (state + 1) & 7) {
            unsigned pick = choiceAt(&costs[8 * (i - begin + 1)], lengths[i], state);
            if (pick == 1) {
                writer.literal(*window.at(i + kPrefix));
                i += 1;
            } else {
                writer.reference(sources.find(i + kPrefix, lengths[i]), pick);
                i += pick;
            }
        }
    }
    return writer.finish();
}

std::vector<unsigned char> szddCompress(const unsigned char* data, size_t size)
{
    std::vector<unsigned char> packed;
    MemoryInput in(data);
    VectorOutput out(&packed);
    szddCompressTo(in, size, out);
    return packed;
}

std::vector<SzddMatch> szddLongestMatches(const unsigned char* data, size_t size)
{
    std::vector<SzddMatch> matches(size, SzddMatch{0, 0});
    MemoryInput in(data);
    BlockWindow window(size);
    MatchFinder finder(size);
    std::vector<unsigned char> lengths(size < kBlock ? size : kBlock);
    std::vector<uint16_t> from(lengths.size());
    for (size_t begin = 0; begin < size; begin += kBlock) {
        size_t end = begin + kBlock < size ? begin + kBlock : size;
        window.load(in, begin, end);
        finder.findBlock(window, begin, end, lengths.data(), from.data());
        for (size_t i = begin; i < end; ++i)
            if (lengths[i - begin] != 0)
                matches[i] = SzddMatch{lengths[i - begin], from[i - begin]};
    }
    return matches;
}
