#pragma once
// The one seedable generator. Whole-number ranges exclude the upper bound, real ranges include it.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static uint32_t NextUInt();
    static uint32_t seed();
};

}  // namespace engine
