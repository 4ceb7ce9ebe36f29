#pragma once
// A value that changes whenever a transform or one of its parents is moved, scaled or reparented:
// how the physics worlds (3D and 2D) notice code moves without being told.
#include <cstdint>

#include "engine/core/Transform.h"

namespace engine::physics {

inline uint64_t PoseStamp(const Transform* t) {
    uint64_t h = 1469598103934665603ull;
    for (; t; t = t->parent()) {
        h = (h ^ reinterpret_cast<uintptr_t>(t)) * 1099511628211ull;
        h = (h ^ t->poseVersion()) * 1099511628211ull;
    }
    return h;
}

}  // namespace engine::physics
