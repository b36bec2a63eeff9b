// Exact unsigned 64-bit division by a divisor that stays the same for many
// numerators: the history quotients of move ordering divide every quiet move's
// entry by one maximum.  The method is Granlund and Montgomery's ("Division by
// invariant integers using multiplication", 1994, figure 4.1): with
// l = ceil(log2 d) and m = floor(2^64 (2^l - d) / d) + 1, every n has
//   n / d = (t + ((n - t) >> min(l, 1))) >> max(l - 1, 0),  t = high word of m n.
// A high multiply and a few adds replace a divide instruction on x86-64 and a
// library call on i386.
#pragma once

#include <cstdint>

// The high 64 bits of the 128-bit product.
inline uint64_t mul_high(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
  return uint64_t((unsigned __int128)a * b >> 64);
#else
  const uint64_t a_lo = uint32_t(a), a_hi = a >> 32, b_lo = uint32_t(b), b_hi = b >> 32;
  // A factor within 32 bits (nearly every history product): two partial
  // products, and their sum stays below 2^64.
  if (b_hi == 0) return (a_hi * b_lo + (a_lo * b_lo >> 32)) >> 32;
  const uint64_t lo_lo = a_lo * b_lo, lo_hi = a_lo * b_hi, hi_lo = a_hi * b_lo;
  const uint64_t middle = (lo_lo >> 32) + uint32_t(lo_hi) + uint32_t(hi_lo);
  return a_hi * b_hi + (lo_hi >> 32) + (hi_lo >> 32) + (middle >> 32);
#endif
}

struct InvariantDivisor {
  uint64_t divisor = 0;  // 0 until set
  uint64_t multiplier = 0;
  int shift1 = 0, shift2 = 0;

  // d must not be 0.
  void set(uint64_t d) {
    int l = 0;
    while (l < 64 && (uint64_t(1) << l) < d) ++l;
    const uint64_t excess = (l == 64 ? 0 : uint64_t(1) << l) - d;  // 2^l - d, below d
    // floor(excess * 2^64 / d), one bit at a time: it runs once per new divisor.
    uint64_t quotient = 0, rest = excess;
    for (int i = 0; i < 64; ++i) {
      const bool carry = rest >> 63;
      rest <<= 1;
      quotient <<= 1;
      if (carry || rest >= d) {
        rest -= d;
        quotient |= 1;
      }
    }
    divisor = d;
    multiplier = quotient + 1;
    shift1 = l < 1 ? l : 1;
    shift2 = l > 1 ? l - 1 : 0;
  }
  uint64_t divide(uint64_t n) const {
    const uint64_t t = mul_high(multiplier, n);
    return (t + ((n - t) >> shift1)) >> shift2;
  }
};
