/*
 * Draws numbers from one process-wide generator state. NextUInt steps that state, and value() and
 * both ranges take their draw from it, so the order of calls decides what each caller gets.
 * InitState restarts the sequence, and the same seed then gives the same draws.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

// xoshiro128**: small, fast, and the same sequence on every platform for a seed.
struct Generator {
    uint32_t s[4];
    uint32_t seed;
};

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The first use fills the state as InitState(1) would, so unseeded draws repeat too.
Generator& G() {
    static Generator g = [] {
        Generator init{};
        uint64_t x = 1;
        for (auto& word : init.s) word = static_cast<uint32_t>(SplitMix(x));
        init.seed = 1;
        return init;
    }();
    return g;
}

}  // namespace

void Random::InitState(uint32_t seed) {
    uint64_t x = seed;
    for (auto& word : G().s) word = static_cast<uint32_t>(SplitMix(x));
    G().seed = seed;
}

uint32_t Random::seed() {
    return G().seed;
}

uint32_t Random::NextUInt() {
    uint32_t* s = G().s;
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range consumes no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // The top half of draw times span falls in 0 to span - 1: span 6 and draw 0x80000000 give 3.
    return static_cast<int>(minInclusive + static_cast<int64_t>((static_cast<uint64_t>(NextUInt()) * span) >> 32));
}

float Random::value() {
    return static_cast<float>(NextUInt() / 4294967295.0);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
