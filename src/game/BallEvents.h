#pragma once
// What a ball tells the field it plays in. Balls never call the level controller for these; the
// controller listens.
#include <cstdint>

#include "framework/Signal.h"

struct BallEvents {
    // A ball took a value; `merge` when a merge gave it, which scores.
    inline static Signal<int64_t, bool> valueChanged;
    // Two balls began to merge: the running combo grows by one.
    inline static Signal<> merged;
};
