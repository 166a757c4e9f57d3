#include "app/runtime_division.h"

// The compiler calls these for a 64-bit division on a 32-bit processor. The runtime
// library's versions are quick and take some 600 bytes; the programs divide 64-bit numbers
// only a few times a run (fitting the wizard's picture), so a bit at a time will do.
// Compiled without link-time optimisation: the calls appear only when the optimised code is
// generated, after the linker has chosen which definitions to keep.

extern "C" unsigned long long __udivdi3(unsigned long long dividend, unsigned long long divisor) {
    // Long division: each step moves the dividend's top bit into the remainder and the
    // quotient's next bit into the dividend's freed low bit. A remainder that outgrows 64
    // bits (a divisor above 2^63) is larger than the divisor, and the subtraction wraps
    // back to the right value.
    unsigned long long remainder = 0;
    for (int bit = 0; bit < 64; ++bit) {
        bool carry = remainder >> 63 != 0;
        remainder = remainder << 1 | dividend >> 63;
        dividend <<= 1;
        if (carry || remainder >= divisor) {
            remainder -= divisor;
            dividend |= 1;
        }
    }
    return dividend;
}

extern "C" long long __divdi3(long long dividend, long long divisor) {
    // Magnitudes as unsigned numbers, so that the most negative number has one too.
    unsigned long long top = dividend < 0 ? 0 - static_cast<unsigned long long>(dividend)
                                          : static_cast<unsigned long long>(dividend);
    unsigned long long bottom = divisor < 0 ? 0 - static_cast<unsigned long long>(divisor)
                                            : static_cast<unsigned long long>(divisor);
    unsigned long long quotient = __udivdi3(top, bottom);
    // Rounded toward zero, negative when the signs differ.
    return static_cast<long long>((dividend < 0) != (divisor < 0) ? 0 - quotient : quotient);
}
