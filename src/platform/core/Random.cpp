/*
 * Generates pseudo-random numbers from one process-wide state of four words. Both Range overloads
 * and Value draw through NextUInt, so each draw shifts what later callers get. Seed replaces the
 * state and Reset restores the starting one, after which the same calls repeat the same results.
 */
#include "platform/core/Random.h"

namespace podium {

namespace {
// xoshiro128** state, seeded through splitmix64.
constexpr uint32_t k_StartState[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
uint32_t s_State[4] = {k_StartState[0], k_StartState[1], k_StartState[2], k_StartState[3]};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
} // namespace

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix(x);
    const uint64_t b = SplitMix(x);
    s_State[0] = static_cast<uint32_t>(a);
    s_State[1] = static_cast<uint32_t>(a >> 32);
    s_State[2] = static_cast<uint32_t>(b);
    s_State[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state maps to itself and would yield zeros forever.
    if ((s_State[0] | s_State[1] | s_State[2] | s_State[3]) == 0) s_State[0] = 1;
}

void Random::Reset() {
    for (int i = 0; i < 4; ++i) s_State[i] = k_StartState[i];
}

uint32_t Random::NextUInt() {
    const uint32_t result = Rotl(s_State[1] * 5, 7) * 9;
    const uint32_t t = s_State[1] << 9;
    s_State[2] ^= s_State[0];
    s_State[3] ^= s_State[1];
    s_State[1] ^= s_State[2];
    s_State[0] ^= s_State[3];
    s_State[2] ^= t;
    s_State[3] = Rotl(s_State[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range returns its lower bound without consuming a draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the difference of two ints can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For Range(3, 9) the span is 6 and the limit 4294967292, so the top four values are redrawn;
    // a draw of 10 gives 3 + 10 % 6 = 7.
    uint64_t r = 0;
    do {
        r = NextUInt();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

// Dividing by the largest draw makes 1.0 itself reachable.
float Random::Value() { return static_cast<float>(NextUInt() / 4294967295.0); }

float Random::Range(float minInclusive, float maxInclusive) {
    const float v = minInclusive + (maxInclusive - minInclusive) * Value();
    // Rounding must not step outside the closed range.
    return v < minInclusive ? minInclusive : (v > maxInclusive ? maxInclusive : v);
}

} // namespace podium
