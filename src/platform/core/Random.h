#pragma once
#include <cstdint>

namespace podium {

// The game's shared random numbers. Seeded once per run (the command line's --seed) so that a
// headless race replays to the last digit; the generator is our own so results do not depend on
// the standard library's distributions.
class Random {
public:
    static void Seed(uint64_t seed);
    // Back to the numbers a fresh process starts with, as if nothing had been drawn yet.
    static void Reset();
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float Value();
    static uint32_t NextUInt();
};

} // namespace podium
