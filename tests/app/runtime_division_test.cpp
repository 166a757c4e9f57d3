// The installer's own 64-bit division against the processor's, on a table of edge cases
// and a stream of mixed magnitudes.
#include "app/runtime_division.h"

#include <gtest/gtest.h>
#include <stdint.h>

namespace {

// One dividend and divisor pair for the signed check.
struct Case {
    long long dividend;
    long long divisor;
};

const long long kMax = INT64_MAX;
const long long kMin = INT64_MIN;

// Each pair is compared with the built-in "/", which truncates toward zero for every sign mix: -7
// / 2 is -3 and 7 / -2 is -3. The table includes INT64_MIN over divisors that do not overflow and
// divisors wider than 32 bits.
TEST(RuntimeDivision, SignedEdgeCases) {
    const Case cases[] = {
        {0, 1}, {1, 1}, {7, 2}, {-7, 2}, {7, -2}, {-7, -2}, {6, 3}, {-6, 3},
        {kMax, 1}, {kMax, -1}, {kMax, kMax}, {kMin, 1}, {kMin, kMax}, {kMin, kMin},
        {kMin, 2}, {kMin, -2}, {kMax, kMin}, {1, kMin}, {-1, kMin}, {1000, 1001},
        {3840LL * 1200, 640}, {-(1LL << 40) - 3, 1 << 20}, {(1LL << 32) + 1, (1LL << 32)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(__divdi3(c.dividend, c.divisor), c.dividend / c.divisor)
            << c.dividend << " / " << c.divisor;
}

// The divisors lie at and around 2^63 and 2^32, where the quotient is 0 or 1 or the divisor spans
// both 32-bit halves.
TEST(RuntimeDivision, UnsignedEdgeCases) {
    const unsigned long long kTop = UINT64_MAX;
    const unsigned long long cases[][2] = {
        {0, 1}, {kTop, 1}, {kTop, kTop}, {kTop - 1, kTop}, {kTop, 2}, {kTop, 1ULL << 63},
        {kTop, (1ULL << 63) + 1}, {1ULL << 63, (1ULL << 63) + 1}, {kTop, 3}, {kTop, 0xFFFFFFFFULL},
        {kTop, 0x100000000ULL}, {0x123456789ABCDEFULL, 0x1234567ULL}, {5, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(__udivdi3(c[0], c[1]), c[0] / c[1]) << c[0] << " / " << c[1];
}

TEST(RuntimeDivision, MixedMagnitudes) {
    // Dividends and divisors of every width from 1 to 64 bits, both signs.
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    // An xorshift step with shifts 13, 7 and 17, so each run draws the same sequence.
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        // A right shift of 0 to 63 bits gives values of every width. It can also give 0, which is
        // why a zero divisor becomes 1 next.
        unsigned long long top = next() >> (next() % 64);
        unsigned long long bottom = next() >> (next() % 64);
        if (bottom == 0) bottom = 1;
        ASSERT_EQ(__udivdi3(top, bottom), top / bottom) << top << " / " << bottom;
        // The cast gives a negative value only when bit 63 survives, that is when the shift was 0,
        // so both signs are covered.
        long long a = static_cast<long long>(top);
        long long b = static_cast<long long>(bottom);
        if (b == -1 && a == kMin) continue;  // overflows, as with `/`
        ASSERT_EQ(__divdi3(a, b), a / b) << a << " / " << b;
    }
}

}  // namespace
